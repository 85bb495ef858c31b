/*
 * Collects a body, a collider and a material through its setters, then links them to each other
 * and to itself in Finalize before adding them to the world. A position or orientation reaches
 * only the parts attached at that moment, so attach them first.
 */
#include "FractylPhysics/FtEntity.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/RigidBody.h"

namespace Fractyl
{
FtEntity::FtEntity()
{
    EntityManager::Get()->AddEntity(this);
}

FtEntity::~FtEntity()
{
    // The manager may already be gone when an entity dies, hence the null check.
    if (EntityManager* manager = EntityManager::Instance())
        manager->RemoveEntity(this);
    delete body;
    delete collider;
}

void FtEntity::SetMaterial(const char* name)
{
    EntityManager* manager = EntityManager::Instance();
    // A null name or an absent manager also clears the material.
    material = manager && name ? manager->FindMaterial(name) : nullptr;
}

void FtEntity::SetBody(IFtBody* newBody)
{
    // The downcast is unchecked: the object must really be a RigidBody.
    body = static_cast<RigidBody*>(newBody);
}

void FtEntity::SetCollider(IFtCollider* newCollider)
{
    collider = static_cast<Collider*>(newCollider);
}

void FtEntity::SetPosition(const glm::vec3& p)
{
    if (body)
        body->SetPosition(p);
    if (collider)
        collider->SetPosition(p);
}

void FtEntity::SetOrientation(const glm::quat& q)
{
    if (body)
        body->SetOrientation(q);
    if (collider)
        collider->SetOrientation(q);
}

void FtEntity::Finalize()
{
    // The collider's mass comes first, so the body can copy it.
    if (collider)
    {
        collider->body = body;
        // A collider without a body counts as not static.
        collider->isStatic = body ? body->IsStatic() : false;
        collider->entity = this;
        collider->AddToWorld();
    }
    if (body)
    {
        body->collider = collider;
        body->entity = this;
        body->AddToWorld();
    }
}
} // namespace Fractyl
