#pragma once
// Sphere of radius 1 in its frame; only the collider's x scale sizes it. Shared and immutable.

#include "FractylPhysics/Shape.h"

namespace Fractyl
{
class ShapeSphere : public ShapeRound
{
public:
    ShapeSphere() : ShapeRound(e_shapeSphere, 1.0f) {}
    glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const override;
    glm::mat3 ComputeInertia(float mass, const Collider* collider) const override;
    float ComputeVolume(const Collider* collider) const override;
    AABB ComputeAABB(const Collider* collider) const override;
};
} // namespace Fractyl
