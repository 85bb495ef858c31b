#pragma once
// The shape of a fracture fragment: the tetrahedron of one pooled element, whose corners are its
// nodes' world positions, so the collider's transform does not place it. One per fragment, owned
// by its element; read by the collision phase while nothing moves the nodes.

#include "FractylPhysics/FEMPools.h"
#include "FractylPhysics/Shape.h"

#include <array>
#include <cstdint>

namespace Fractyl
{
class ShapeFEMTetrahedron final : public Shape
{
public:
    explicit ShapeFEMTetrahedron(const FEMPools& pools) : Shape(e_shapeFEMTetrahedron), m_pools(pools) {}

    /// The corner farthest along direction; of equal ones the first in slot order.
    glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const override;
    /// Zero: a fragment's inertia comes from its element's nodes.
    glm::mat3 ComputeInertia(float mass, const Collider* collider) const override;
    float ComputeVolume(const Collider* collider) const override;
    /// The box of the four corners.
    AABB ComputeAABB(const Collider* collider) const override;

    std::int32_t element = -1; ///< in the element pool; -1 until the fragment is set up

private:
    std::array<glm::vec3, 4> Corners() const;

    FEMPools m_pools;
};
} // namespace Fractyl
