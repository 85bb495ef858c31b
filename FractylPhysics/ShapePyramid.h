#pragma once
// Square pyramid: base corners at z = -1, apex at (0, 0, 1), sized by the collider's scale.
// Shared and immutable.

#include "FractylPhysics/Shape.h"

namespace Fractyl
{
class ShapePyramid : public Shape
{
public:
    ShapePyramid() : Shape(e_shapePyramid) {}
    glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const override;
    /// The identity, whatever the mass.
    glm::mat3 ComputeInertia(float mass, const Collider* collider) const override;
    float ComputeVolume(const Collider* collider) const override;

    glm::vec3 vertices[5] = {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {0, 0, 1}};
};
} // namespace Fractyl
