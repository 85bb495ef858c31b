#pragma once

#include "Core/Routine.h"
#include "Physics/PhysicsAPI.h"

#include <bitset>
#include <unordered_map>
#include <vector>

class Body;
class Collider;
class FtEntity;
class IFtBody;
class IFtEntity;
class IFtPhysics;
class Transform;

// Keeps a physics entity for every entity with a Transform, a Collider and an FtEntity (a body
// too when it has a Body), steps the world at the start of each frame and hands back poses and
// contacts. The first writer of the four types, so it runs before any routine reads contacts or
// steers a body. Update on a worker; notifications on the main thread, never at the same time.
class PHYSICS_API PhysicsRoutine : public Routine
{
public:
    /// Ahead of every other routine on its four types.
    static constexpr int kPriority = 0;

    PhysicsRoutine();

    std::string GetName() const override { return "PhysicsRoutine"; }
    const char* GetLibraryName() const override { return "Physics"; }
    void Update(float dt) override;

    /// Makes the entity's physics entity, always a new one.
    void OnEntityCreated(Entity* entity) override;
    /// Destroys exactly what it made for the entity.
    void OnEntityDestroyed(Entity* entity) override;
    void OnDestroyGame() override;

protected:
    void OnInitAppPrivate() override;
    void OnDestroyAppPrivate() override;

private:
    struct Record
    {
        Transform* transform = nullptr;
        Collider* collider = nullptr;
        FtEntity* ftEntity = nullptr;
        /// Null for an entity without a Body.
        Body* body = nullptr;
        /// What this routine made; null when the entity got no physics.
        IFtEntity* physicsEntity = nullptr;
        IFtBody* physicsBody = nullptr;
        /// Its body moves by itself; the others follow their Transform.
        bool dynamic = false;
    };

    /// The entity's physics entity; false, reported, when its shape, material or layer is unknown.
    bool MakePhysicsEntity(const Entity& entity, Record& record);
    void ReleasePhysicsEntity(Record& record);
    /// Whether the world took a step in the update just run.
    bool Stepped();
    void HandOutContacts(bool stepped);
    /// The collider of a record's side, null when it is none of this routine's live colliders.
    Collider* SideCollider(const void* userData, bool stepped) const;

    IFtPhysics* m_world = nullptr;
    std::unordered_map<unsigned, Record> m_records;
    /// A body of the routine's own with no collider, moved one unit a second along x from 0 each
    /// frame: it is away from 0 only after a step. The library answers the previous step's
    /// records when no step ran.
    IFtEntity* m_stepProbe = nullptr;
    IFtBody* m_stepProbeBody = nullptr;
    /// The user data of colliders released since the last step; records naming them are stale.
    std::vector<const void*> m_releasedSinceStep;
    /// Shape, material and layer values already reported as unknown.
    std::bitset<256> m_reportedShapes;
    std::bitset<256> m_reportedMaterials;
    std::bitset<256> m_reportedLayers;
};
