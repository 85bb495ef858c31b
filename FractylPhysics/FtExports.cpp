#include "FractylPhysics/FractylPhysics.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/RigidBody.h"

#include <memory>

// The exports stay outside the library's namespace; they hand out its classes.
using Fractyl::CreateCollider;
using Fractyl::FtEntity;
using Fractyl::FtPhysics;
using Fractyl::RigidBody;

IFtPhysics* CreateFractylPhysics()
{
    // One world at a time: a world still alive is replaced, not leaked.
    FtPhysics::Publish(nullptr);
    auto world = std::make_unique<FtPhysics>();
    FtPhysics* created = world.get();
    FtPhysics::Publish(std::move(world));
    return created;
}

IFtPhysics* GetFractylPhysics()
{
    return FtPhysics::Published();
}

void DestroyFractylPhysics()
{
    FtPhysics::Publish(nullptr);
}

void DisableFEMBodies()
{
    FtPhysics::DisableFEM();
}

IFtBody* CreateFractylBody(bool isStatic)
{
    return new RigidBody(isStatic);
}

IFtCollider* CreateFractylCollider()
{
    return CreateCollider(false);
}

IFtEntity* CreateFractylEntity()
{
    // An entity lives in the registries of an initialised world; without one there is nothing to
    // join.
    const FtPhysics* world = FtPhysics::Current();
    if (!world || !world->IsInitialised())
        return nullptr;
    return new FtEntity;
}

void DestroyFractylEntity(IFtEntity* entity)
{
    delete entity;
}

void DestroyFractylBody(IFtBody*)
{
    // A body belongs to its entity.
}

void DestroyFractylCollider(IFtCollider*)
{
    // A collider belongs to its entity.
}

IFtDebugData GetFtDebugData()
{
    const FtPhysics* world = FtPhysics::Current();
    if (!world || !world->debugDrawer)
        return {};
    return world->debugDrawer->GetData();
}

const FtCollisionRecord* GetFtCollisionRecords(unsigned& count)
{
    const FtPhysics* world = FtPhysics::Current();
    count = world ? static_cast<unsigned>(world->records.size()) : 0;
    return count ? world->records.data() : nullptr;
}

IFtCollider* FtRayCast(const glm::vec3& origin, const glm::vec3& direction)
{
    FtPhysics* world = FtPhysics::Current();
    return world ? world->broadPhase.RayCast(origin, direction) : nullptr;
}
