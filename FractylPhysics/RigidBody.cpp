/*
 * Ties a body's state to the world's body list, its collider and its constraints. Mass and inertia
 * are copied from the collider when the body joins the world or its rotation is unlocked, and
 * impulses are scaled by the inverses held here. Static bodies get zeros on joining instead.
 * Contacts are listed in both bodies of a pair, which lets a lookup start from either side.
 */
#include "FractylPhysics/RigidBody.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/Material.h"

namespace Fractyl
{
RigidBody::RigidBody(bool makeStatic) : isStatic(makeStatic) {}

RigidBody::~RigidBody()
{
    // The list's Remove accepts only members, and inWorld is the record of membership.
    if (inWorld)
    {
        if (FtPhysics* world = FtPhysics::Current())
            world->bodies.Remove(this);
        inWorld = false;
    }
    // Its joints and contacts go with it, so no constraint ever reads a freed body.
    if (FtPhysics* world = FtPhysics::Current(); world && world->solver)
        world->solver->RemoveConstraintsOf(this);
    // The constraints' own destructors then leave this body alone.
    for (ConstraintEdge* edge = edges.first; edge; edge = edge->next)
        edge->owner = nullptr;
}

void RigidBody::AddToWorld()
{
    FtPhysics* world = FtPhysics::Current();
    // A second PushBack would overwrite the body's links and break the list. Without a current
    // world inWorld stays false, so a later call can still join.
    if (inWorld || !world)
        return;
    inWorld = true;
    world->bodies.PushBack(this);
    if (collider)
    {
        collider->SetPosition(position);
        collider->SetOrientation(orientation);
    }
    if (!isStatic)
        UpdateMassFromCollider();
    else
    {
        // A zero inverse stands for infinite mass: an impulse multiplied by it changes no
        // velocity.
        mass = inverseMass = 0.0f;
        worldInertia = localInertia = localInverseInertia = worldInverseInertia = glm::mat3(0.0f);
    }
}

void RigidBody::ApplyLinearImpulse(const glm::vec3& j)
{
    // With a mass of 2 the inverse is 0.5, so an impulse of 10 adds 5 to the velocity.
    if (!isStatic)
        linearVelocity += inverseMass * j;
}

void RigidBody::ApplyAngularImpulse(const glm::vec3& j)
{
    if (!isStatic)
        angularVelocity += worldInverseInertia * j;
}

float RigidBody::GetRestitution()
{
    const Material* material = entity ? entity->material : nullptr;
    return material ? material->restitution : 0.0f;
}

float RigidBody::GetFriction()
{
    const Material* material = entity ? entity->material : nullptr;
    return material ? material->friction : 0.0f;
}

void RigidBody::UpdateMassFromCollider()
{
    if (isStatic || !collider)
        return;
    mass = collider->mass;
    inverseMass = collider->inverseMass;
    worldInertia = collider->worldInertia;
    localInertia = collider->localInertia;
    localInverseInertia = collider->localInverseInertia;
    worldInverseInertia = collider->worldInverseInertia;
}

void RigidBody::LockRotation()
{
    // Zero inverse inertia blocks new spin, and clearing the velocity below stops the spin already
    // there. The collider's copies are zeroed too, or the next UpdateMassFromCollider would bring
    // the inertia back.
    worldInertia = localInertia = localInverseInertia = worldInverseInertia = glm::mat3(0.0f);
    angularAcceleration = angularVelocity = glm::vec3(0.0f);
    if (collider)
        collider->worldInertia = collider->localInertia = collider->localInverseInertia =
            collider->worldInverseInertia = glm::mat3(0.0f);
}

void RigidBody::UnlockRotation()
{
    // Runs before the copy, which would otherwise fetch the zeros LockRotation left in the
    // collider.
    if (collider)
        collider->ComputeLocalInertia();
    UpdateMassFromCollider();
}

IConstraint* RigidBody::FindContact(const RigidBody* other) const
{
    // A pair has one contact at most and both bodies list it, so the body with fewer contacts
    // finds it as well: the ground, touched by everything, is never the one searched.
    const bool searchOther = other->contacts.size() < contacts.size();
    // For a box with 2 contacts on a ground with 500, both call directions scan the box's 2 links
    // for the ground. On equal sizes this body's own list is used.
    const std::vector<ContactLink>& links = searchOther ? other->contacts : contacts;
    const RigidBody* target = searchOther ? this : other;
    for (const ContactLink& link : links)
        if (link.other == target)
            return link.contact;
    return nullptr;
}

void RigidBody::RemoveContact(const IConstraint* contact)
{
    for (ContactLink& link : contacts)
        if (link.contact == contact)
        {
            // The last link fills the gap, so nothing is shifted but the order changes. The return
            // must follow at once, because pop_back invalidates the loop's end iterator. A contact
            // that is not listed leaves the list as it was.
            link = contacts.back();
            contacts.pop_back();
            return;
        }
}
} // namespace Fractyl
