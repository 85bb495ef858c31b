// Whole world steps: 100, 1,000 and 4,000 turned boxes of half size 0.5 falling from a loose grid
// into a heap on a static ground box for ten seconds, in this library and in Bullet's
// btDiscreteDynamicsWorld, with the same boxes, 1/120 s steps and ten solver iterations. Every
// iteration is one step, timed in thread time; the counters report the penetration of the heap's
// contacts after the last step and how many boxes on the ground still move (how far the heap is
// from rest). Bullet's run also reports the ratio of the two times per step (FractylPhysics /
// Bullet), and each 4,000-box run how much dearer its step is than at 1,000 boxes.

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/FractylPhysics.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/RigidBodyContact.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace Fractyl;

constexpr float kStep = 1.0f / 120.0f;
constexpr int kStepsToRest = 1200; ///< ten seconds: the heap has fallen and nearly settled
constexpr float kFriction = 0.5f;

/// Boxes per row of the grid: 10 up to 1,000 boxes (one to ten layers), 20 beyond.
int GridSide(int boxes)
{
    return boxes > 1000 ? 20 : 10;
}

/// Where box i of n starts: layers of a square grid, 1.8 apart, so no two boxes overlap in any
/// turn.
glm::vec3 Start(int i, int n)
{
    const int side = GridSide(n);
    const int x = i % side, y = (i / side) % side, z = i / (side * side);
    const float centre = (side - 1) * 0.9f;
    return {x * 1.8f - centre, y * 1.8f - centre, 1.0f + z * 1.8f};
}

/// How box i starts turned: the same seeded random rotation for both engines, so the boxes land
/// on edges and corners and tumble into a heap.
glm::quat Turn(int i)
{
    std::mt19937 random(1000 + i);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float x = unit(random), y = unit(random), z = unit(random), w = unit(random);
    return glm::normalize(glm::quat(w, x, y, z));
}

/// The calling thread's processor time in milliseconds: the machine is shared, so wall time
/// would count other programs' work.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}

struct Penetration
{
    double mean = 0.0;
    double max = 0.0;
    void Add(double depth)
    {
        sum += depth;
        max = std::max(max, depth);
        ++count;
        mean = sum / count;
    }
    double sum = 0.0;
    int count = 0;
    int moving = 0; ///< boxes still on the ground and faster than 0.1: none once the heap rests
    /// Counts a box unless it has fallen off the ground.
    void Body(const glm::vec3& position, float speed)
    {
        if (position.z > -0.5f && speed > 0.1f)
            ++moving;
    }
};

void Report(benchmark::State& state, const Penetration& p)
{
    state.counters["pen_mean"] = p.mean;
    state.counters["pen_max"] = p.max;
    state.counters["points"] = p.count;
    state.counters["moving"] = p.moving;
}

/// The library's world with the pile built through the exported functions.
class FractylScene
{
public:
    explicit FractylScene(int boxes)
    {
        m_dir = std::filesystem::temp_directory_path() / "FractylStepBench";
        std::filesystem::create_directories(m_dir);
        const auto resources = (m_dir / "Resources.xml").string();
        std::ofstream(m_dir / "Materials.xml")
            << "<Materials><Material><float name=\"restitution\">0</float><float "
               "name=\"friction\">0.5</float>"
               "<float name=\"density\">1000</float><string name=\"materialtype\">box</string></Material>"
               "</Materials>";
        std::ofstream(resources) << "<Resources><Resource type=\"MaterialFile\"><string name=\"file\">"
                                 << (m_dir / "Materials.xml").string() << "</string></Resource></Resources>";
        m_world = CreateFractylPhysics();
        m_world->SetLogFile((m_dir / "FtPhys.txt").string().c_str());
        m_world->Init();
        m_world->LoadResources(resources.c_str());
        Add({30, 30, 1}, {0, 0, -1}, glm::quat(1, 0, 0, 0), true);
        for (int i = 0; i < boxes; ++i)
            Add({0.5f, 0.5f, 0.5f}, Start(i, boxes), Turn(i), false);
    }
    ~FractylScene()
    {
        DestroyFractylPhysics();
        std::filesystem::remove_all(m_dir);
    }

    void Step() { m_world->Update(kStep); }

    Penetration Measure() const
    {
        Penetration p;
        const ConstraintSolver& solver = *static_cast<FtPhysics*>(m_world)->Solver();
        for (const IConstraint* c = solver.Pending().head; c; c = c->next)
            if (c->kind == kContactConstraintKind)
                for (const ContactPoint& point : static_cast<const RigidBodyContact*>(c)->Manifold())
                    p.Add(std::max(point.depth, 0.0f));
        for (const RigidBody* b = static_cast<FtPhysics*>(m_world)->bodies.first; b; b = b->next)
            p.Body(b->position, glm::length(b->linearVelocity));
        return p;
    }

private:
    void Add(const glm::vec3& scale, const glm::vec3& position, const glm::quat& turn, bool isStatic)
    {
        IFtEntity* entity = CreateFractylEntity();
        IFtCollider* collider = CreateFractylCollider();
        collider->SetShape("box");
        collider->SetScale(scale);
        entity->SetMaterial("box");
        entity->SetBody(CreateFractylBody(isStatic));
        entity->SetCollider(collider);
        entity->SetPosition(position);
        entity->SetOrientation(turn);
        entity->Finalize();
    }

    std::filesystem::path m_dir;
    IFtPhysics* m_world;
};

/// Bullet's discrete dynamics world with the same pile.
class BulletScene
{
public:
    explicit BulletScene(int boxes)
        : m_dispatcher(&m_configuration), m_world(&m_dispatcher, &m_broadPhase, &m_solver, &m_configuration),
          m_groundShape(btVector3(30, 30, 1)), m_boxShape(btVector3(0.5f, 0.5f, 0.5f))
    {
        m_world.setGravity(btVector3(0, 0, -9.8f));
        m_world.getSolverInfo().m_numIterations = 10;
        Add(&m_groundShape, {0, 0, -1}, glm::quat(1, 0, 0, 0), 0.0f);
        for (int i = 0; i < boxes; ++i)
            Add(&m_boxShape, Start(i, boxes), Turn(i), 1.0f);
    }
    ~BulletScene()
    {
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
    }

    void Step() { m_world.stepSimulation(kStep, 1, kStep); }

    Penetration Measure()
    {
        Penetration p;
        for (int m = 0; m < m_dispatcher.getNumManifolds(); ++m)
        {
            const btPersistentManifold* manifold = m_dispatcher.getManifoldByIndexInternal(m);
            for (int k = 0; k < manifold->getNumContacts(); ++k)
                p.Add(std::max(-manifold->getContactPoint(k).getDistance(), 0.0f));
        }
        for (const auto& body : m_bodies)
        {
            const btVector3 o = body->getWorldTransform().getOrigin();
            p.Body(glm::vec3(o.x(), o.y(), o.z()), body->getLinearVelocity().length());
        }
        return p;
    }

private:
    void Add(btCollisionShape* shape, const glm::vec3& position, const glm::quat& turn, float mass)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(position.x, position.y, position.z));
        pose.setRotation(btQuaternion(turn.x, turn.y, turn.z, turn.w));
        m_states.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(mass, m_states.back().get(), shape, inertia);
        info.m_friction = kFriction;
        info.m_restitution = 0.0f;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        // This library has no sleeping; Bullet's would stop simulating the bodies that come to
        // rest, so both engines step every body every step.
        m_bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        m_world.addRigidBody(m_bodies.back().get());
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadPhase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btBoxShape m_groundShape;
    btBoxShape m_boxShape;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_states;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

/// Thread milliseconds per step of the latest run of each engine's pile, by box count.
std::map<int, double> s_fractylMilliseconds;
std::map<int, double> s_bulletMilliseconds;

template <class Scene> void PileStep(benchmark::State& state, std::map<int, double>& times)
{
    const int boxes = static_cast<int>(state.range(0));
    Scene scene(boxes);
    const double begin = ThreadMilliseconds();
    for (auto _ : state)
        scene.Step();
    const double perStep = (ThreadMilliseconds() - begin) / static_cast<double>(state.iterations());
    Report(state, scene.Measure());
    state.counters["ms_step"] = perStep;
    times[boxes] = perStep;
    if (boxes > 1000 && times.contains(1000))
        state.counters["growth"] = perStep / times[1000];
}

void FractylPile(benchmark::State& state)
{
    PileStep<FractylScene>(state, s_fractylMilliseconds);
}

void BulletPile(benchmark::State& state)
{
    PileStep<BulletScene>(state, s_bulletMilliseconds);
    const int boxes = static_cast<int>(state.range(0));
    if (s_fractylMilliseconds.contains(boxes))
        state.counters["ratio"] = s_fractylMilliseconds[boxes] / s_bulletMilliseconds[boxes];
}
} // namespace

// Each size in both engines before the next, so the ratio compares runs made side by side.
BENCHMARK(FractylPile)->Arg(100)->Iterations(kStepsToRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletPile)->Arg(100)->Iterations(kStepsToRest)->Unit(benchmark::kMillisecond);
BENCHMARK(FractylPile)->Arg(1000)->Iterations(kStepsToRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletPile)->Arg(1000)->Iterations(kStepsToRest)->Unit(benchmark::kMillisecond);
BENCHMARK(FractylPile)->Arg(4000)->Iterations(kStepsToRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletPile)->Arg(4000)->Iterations(kStepsToRest)->Unit(benchmark::kMillisecond);
