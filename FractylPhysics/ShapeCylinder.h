#pragma once
// Cylinder of radius 1 and half height 1 along its local z. It carries the sphere's type id, so
// the sphere test handles it beside spheres. Shared and immutable.

#include "FractylPhysics/Shape.h"

namespace Fractyl
{
class ShapeCylinder : public ShapeRound
{
public:
    ShapeCylinder() : ShapeRound(e_shapeCylinder, 1.0f) {}
    glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const override;
    glm::mat3 ComputeInertia(float mass, const Collider* collider) const override;
    float ComputeVolume(const Collider* collider) const override;

    float halfHeight = 1.0f;
};
} // namespace Fractyl
