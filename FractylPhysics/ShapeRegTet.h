#pragma once
// Corner tetrahedron with vertices at the origin and the three unit axes, sized by the collider's
// scale. Shared and immutable.

#include "FractylPhysics/Shape.h"

namespace Fractyl
{
class ShapeRegTet : public Shape
{
public:
    ShapeRegTet() : Shape(e_shapeRegTet) {}
    glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const override;
    /// The identity, whatever the mass.
    glm::mat3 ComputeInertia(float mass, const Collider* collider) const override;
    float ComputeVolume(const Collider* collider) const override;

    glm::vec3 vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
} // namespace Fractyl
