#pragma once
// The body of a fracture fragment: what the contact solver sees of one pooled element. The world
// does not integrate it; the island refreshes its pose, mass and velocities from the element's
// nodes every step, and the impulses the solver gives it go straight into those nodes'
// velocities. Owned by its element; the solver's impulses come from the same step's solver phase,
// before the island steps.

#include "FractylPhysics/FEMPools.h"
#include "FractylPhysics/RigidBody.h"

#include <cstdint>

namespace Fractyl
{
class RigidBodyProxyFEM final : public RigidBody
{
public:
    RigidBodyProxyFEM(const FEMPools& pools, std::int32_t element);
    /// Leaves the world's fragment list, then the body's constraints go with it.
    ~RigidBodyProxyFEM() override;

    /// Joins the world's fragment list with the element's mass and no inertia; once only.
    void AddToWorld() override;
    /// Every node of the element: v += j / M.
    void ApplyLinearImpulse(const glm::vec3& j) override;
    /// Every node of the element: v += (I^-1 h) x (x - p).
    void ApplyAngularImpulse(const glm::vec3& h) override;
    /// The element's own material.
    float GetRestitution() override;
    float GetFriction() override;

    const std::int32_t element; ///< in the element pool

private:
    FEMPools m_pools;
};
} // namespace Fractyl
