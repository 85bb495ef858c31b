#include "FractylPhysics/Collider.h"

#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtMath.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/PhysicsLog.h"
#include "FractylPhysics/RigidBody.h"
#include "FractylPhysics/Shape.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

namespace Fractyl
{
Collider::Collider(bool isFemFragment) : isFemFragment(isFemFragment) {}

Collider::~Collider()
{
    if (!inWorld)
        return;
    if (FtPhysics* physics = FtPhysics::Current())
    {
        physics->colliders.Remove(this);
        physics->broadPhase.RemoveCollider(this);
    }
    inWorld = false;
}

Collider* CreateCollider(bool isFemFragment)
{
    return new Collider(isFemFragment);
}

void Collider::SetShape(const char* name)
{
    EntityManager* manager = EntityManager::Instance();
    shape = manager && name ? manager->FindShape(name) : nullptr;
}

void Collider::SetOrientation(const glm::quat& q)
{
    orientation = q;
    rotation = glm::mat3_cast(q);
}

void Collider::ComputeLocalInertia()
{
    if (!shape || mass <= 0.0f)
    {
        // Nothing to turn: no inverse inertia rather than an infinite one.
        localInertia = shape ? shape->ComputeInertia(mass, this) : glm::mat3(0.0f);
        localInverseInertia = glm::mat3(0.0f);
        return;
    }
    localInertia = shape->ComputeInertia(mass, this);
    localInverseInertia = FtMath::InverseOrZero(localInertia);
}

void Collider::ComputeMass()
{
    // Without a shape or a material there is no volume or density: the collider gets mass 0.
    const float volume = shape ? shape->ComputeVolume(this) : 0.0f;
    const float density = entity && entity->material ? entity->material->density : 0.0f;
    mass = density * volume;
    inverseMass = FtMath::InverseOrZero(mass);
    ComputeLocalInertia();
}

void Collider::AddToWorld()
{
    FtPhysics* physics = FtPhysics::Current();
    if (inWorld || !physics)
        return;
    if (!isFemFragment)
    {
        ComputeMass();
        SetWorld(FtMath::ComposeWorld(position, rotation, scale));
        inverseWorld = FtMath::InverseOrZero(world);
        if (shape)
            aabb = shape->ComputeAABB(this);
    }
    inWorld = true;
    physics->colliders.PushBack(this);
    if (CanTouch())
        physics->broadPhase.AddCollider(this);
}

bool Collider::CanTouch() const
{
    // A fracture fragment's shape is its element's nodes and its mass its island's; it has no
    // scale or mass of its own.
    if (isFemFragment)
        return shape != nullptr;
    // Without a shape or a size there is nothing to touch. A moving body without mass takes no
    // impulse: in the tree it would push everything it met as if it were infinitely heavy.
    if (!shape || !FtMath::PositiveFinite(scale))
        return false;
    return !body || isStatic || inverseMass > 0.0f;
}

void Collider::SetScale(const glm::vec3& s)
{
    if (!FtMath::PositiveFinite(s))
    {
        FtLogError("Collider scale (%g, %g, %g) refused: every part must be a finite number above 0", s.x,
                   s.y, s.z);
        return;
    }
    scale = s;
}

void Collider::UpdateTransform(float)
{
    if (isFemFragment)
        return;
    SetWorld(FtMath::ComposeWorld(position, rotation, scale));
    inverseWorld = FtMath::InverseOrZero(world);
    worldInertia = rotation * localInertia * glm::transpose(rotation);
    worldInverseInertia = rotation * localInverseInertia * glm::transpose(rotation);
}

glm::vec3 Collider::WorldToLocal(const glm::vec3& p) const
{
    return glm::vec3(inverseWorld * glm::vec4(p, 1.0f));
}

namespace
{
FtCollisionRecord MakeRecord(Collider* a, Collider* b)
{
    FtCollisionRecord record;
    record.userDataA = a->userData;
    record.userDataB = b->userData;
    record.hasBodyA = a->body != nullptr;
    record.hasBodyB = b->body != nullptr;
    record.isStaticA = a->IsStatic();
    record.isStaticB = b->IsStatic();
    return record;
}
} // namespace

void AddBodylessRecord(Collider* a, Collider* b)
{
    if (FtPhysics* physics = FtPhysics::Current())
        physics->records.push_back(MakeRecord(a, b));
}

void AddContactRecord(const glm::vec3& normal, Collider* a, Collider* b, bool isNewContact)
{
    if (FtPhysics* physics = FtPhysics::Current())
    {
        FtCollisionRecord record = MakeRecord(a, b);
        record.isNewContact = isNewContact;
        record.contactNormal = normal;
        physics->records.push_back(record);
    }
}
} // namespace Fractyl
