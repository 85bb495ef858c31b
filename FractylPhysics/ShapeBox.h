#pragma once
// Cube of half size 1 in its frame, sized by the collider's scale. Shared and immutable.

#include "FractylPhysics/Shape.h"

class ShapeBox : public Shape
{
public:
    ShapeBox() : Shape(e_shapeBox) {}
    glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const override;
    glm::mat3 ComputeInertia(float mass, const Collider* collider) const override;
    float ComputeVolume(const Collider* collider) const override;

    float halfSize = 1.0f;
};
