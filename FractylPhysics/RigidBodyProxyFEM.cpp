/*
 * Lets the contact solver push a fracture element as if it were a rigid body, by turning impulses
 * into velocity changes of the element's nodes. AddToWorld must come first, since it sets the
 * inverse mass those changes use.
 */
#include "FractylPhysics/RigidBodyProxyFEM.h"

#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/FtPhysics.h"

#include <glm/geometric.hpp>

namespace Fractyl
{
RigidBodyProxyFEM::RigidBodyProxyFEM(const FEMPools& pools, std::int32_t element)
    : RigidBody(false), element(element), m_pools(pools)
{
}

RigidBodyProxyFEM::~RigidBodyProxyFEM()
{
    if (!inWorld)
        return;
    if (FtPhysics* world = FtPhysics::Current())
        world->fragmentBodies.Remove(this);
    inWorld = false;
}

void RigidBodyProxyFEM::AddToWorld()
{
    FtPhysics* world = FtPhysics::Current();
    if (inWorld || !world)
        return;
    // Until a real inverse inertia is filled in, ApplyAngularImpulse has no effect, as its spin
    // comes out zero.
    worldInertia = localInertia = localInverseInertia = worldInverseInertia = glm::mat3(0.0f);
    mass = (*m_pools.elements)[element].mass;
    // The element's mass must not be zero.
    inverseMass = 1.0f / mass;
    inWorld = true;
    world->fragmentBodies.PushBack(this);
}

void RigidBodyProxyFEM::ApplyLinearImpulse(const glm::vec3& j)
{
    const glm::vec3 change = j * inverseMass;
    // Each node gets the full change, not a quarter of it: an impulse of 6 on a mass of 3 adds 2
    // to every node's velocity, moving the element as a whole.
    for (const std::int32_t node : (*m_pools.elements)[element].nodes)
        (*m_pools.nodes)[node].velocity += change;
}

void RigidBodyProxyFEM::ApplyAngularImpulse(const glm::vec3& h)
{
    const glm::vec3 spin = worldInverseInertia * h;
    for (const std::int32_t index : (*m_pools.elements)[element].nodes)
    {
        FEMNode& node = (*m_pools.nodes)[index];
        node.velocity += glm::cross(spin, node.position - position);
    }
}

float RigidBodyProxyFEM::GetRestitution()
{
    return (*m_pools.elements)[element].material.restitution;
}

float RigidBodyProxyFEM::GetFriction()
{
    return (*m_pools.elements)[element].material.friction;
}
} // namespace Fractyl
