#pragma once
// The physics world: registries, broad phase, systems, the stepping settings, the lists of the
// bodies and colliders in the world, and the records of the latest full step. One exists at a
// time. Everything runs on the caller's thread, apart from the step's phases in threaded steps.

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/DynamicTreeBroadPhase.h"
#include "FractylPhysics/FtCollisionRecord.h"
#include "FractylPhysics/GJKTest.h"
#include "FractylPhysics/IFtPhysics.h"
#include "FractylPhysics/IntrusiveList.h"
#include "FractylPhysics/PhysicsLog.h"
#include "FractylPhysics/RigidBody.h"
#include "FractylPhysics/SphereSphereDetection.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Fractyl
{
class ConstraintSolver;
class EntityManager;
class FtDebugDrawer;
class IFtSystem;
class Task;
class ThreadPool;

class FtPhysics : public IFtPhysics
{
public:
    /// Becomes the world the library's own code reaches through Current().
    FtPhysics();
    /// Deletes what is left, writes the timer report and clears every world pointer.
    ~FtPhysics() override;
    FtPhysics(const FtPhysics&) = delete;
    FtPhysics& operator=(const FtPhysics&) = delete;

    void Update(float dt) override;
    void SetMaxSubSteps(unsigned n) override;
    void Init() override;
    void LoadResources(const char* file) override;
    void SetLogFile(const char* name) override;
    void SetDebugDraw(bool on) override;
    bool TogglePause() override { return paused = !paused; }
    bool IsPaused() override { return paused; }
    void StepOnce() override { stepOnceRequested = true; }
    void CreateJoint(const FtJointDesc* desc, int type) override;
    void SetTimeStep(float step) override;
    void SetThreadCount(int n) override;

    bool IsInitialised() const { return initialised; }
    ConstraintSolver* Solver() const { return solver.get(); }

    /// One full step: the phases in order, or the task graph on the pool when threaded.
    void FullStep(float step);
    void IntegrateVelocities(float step);
    /// Broad phase, the collision filter, then the narrow-phase tester of every pair let through.
    void DetectCollisions(float step);
    void IntegratePositions(float step);
    /// The collider transforms of every entity that has a collider, in creation order.
    void UpdateColliderTransforms(float step);
    void DrawDebug();
    /// The seven step tasks on the pool's graph.
    void BuildTaskGraph();
    /// Whether the filter lets a broad-phase pair reach the narrow phase.
    static bool PassesFilter(const Collider* a, const Collider* b);
    /// The world owns its systems and updates them in the order they were added.
    IFtSystem& AddSystem(std::unique_ptr<IFtSystem> system);

    /// The world the library's code works on, or null.
    static FtPhysics* Current() { return s_world; }
    /// The world handed out by CreateFractylPhysics, or null.
    static FtPhysics* Published() { return s_published.get(); }
    /// Takes the world the exports hand out, deleting the one before; null just deletes it.
    static void Publish(std::unique_ptr<FtPhysics> world);
    /// Read by Init: no finite-element manager is made.
    static void DisableFEM() { s_femDisabled = true; }
    static bool FEMDisabled() { return s_femDisabled; }

    EntityManager* entityManager = nullptr;   ///< the process's registries; null until Init
    std::unique_ptr<ConstraintSolver> solver; ///< null until Init
    GJKTest gjk;
    SphereSphereDetection sphereSphere;
    TesterTable testers; ///< [shape type of A][shape type of B]
    DynamicTreeBroadPhase broadPhase;
    /// Records a world has room for from Init on.
    static constexpr std::size_t kRecordReserve = 100;

    std::vector<FtCollisionRecord> records; ///< of the latest full step; room for kRecordReserve from Init
    std::vector<std::unique_ptr<IFtSystem>> systems; ///< updated once per full step, in this order
    FtDebugDrawer* debugDrawer = nullptr;            ///< the first system
    bool paused = false;
    bool stepOnceRequested = false;
    bool debugDraw = false;
    glm::vec3 gravity{0.0f, 0.0f, -9.8f};
    glm::vec3 wind{0.05f, 0.01f, 0.0f};
    float accumulator = 0.0f; ///< seconds not yet simulated
    float timeStep = 1.0f / 120.0f;
    float maxAccumulated = 1.0f / 120.0f; ///< maxSubSteps x timeStep
    unsigned maxSubSteps = 1;
    bool threaded = false;
    bool hasThreadPool = false;
    std::unique_ptr<ThreadPool> threadPool;
    std::vector<std::unique_ptr<Task>>
        tasks; ///< every task made for the pool; the pool's graph points at them
    std::string logFileName = "FtPhys.txt";
    float totalUpdateTime = 0.0f; ///< milliseconds spent in Update
    IntrusiveList<RigidBody> bodies;
    /// Fracture fragments: in the collider list and the broad phase like any body's collider, but
    /// never integrated here; their island moves them.
    IntrusiveList<RigidBody> fragmentBodies;
    IntrusiveList<Collider> colliders;
    PhysicsLog log;

private:
    /// Stops the pool's workers and deletes it with its tasks.
    void DestroyThreadPool();

    bool initialised = false;

    static FtPhysics* s_world;
    static std::unique_ptr<FtPhysics> s_published;
    static bool s_femDisabled;
};
} // namespace Fractyl
