#pragma once
// Cube of half size 1 in its frame, sized by the collider's scale. Shared and immutable.

#include "FractylPhysics/FtMath.h"
#include "FractylPhysics/Shape.h"

namespace Fractyl
{
class ShapeBox : public Shape
{
public:
    ShapeBox() : Shape(e_shapeBox) {}
    glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const override
    {
        return BoxSupport(direction, collider);
    }
    /// Support of a collider whose shape is a box, without a virtual call (GJK's commonest case).
    static glm::vec3 BoxSupport(const glm::vec3& direction, const Collider* collider)
    {
        const glm::vec3 l = LocalDirection(direction, collider);
        const glm::vec3 corner(FtMath::Sign(l.x), FtMath::Sign(l.y), FtMath::Sign(l.z));
        return ToWorld(static_cast<const ShapeBox*>(collider->shape)->halfSize * corner, collider);
    }
    /// The common routine's six supports, without virtual calls.
    AABB ComputeAABB(const Collider* collider) const override;
    glm::mat3 ComputeInertia(float mass, const Collider* collider) const override;
    float ComputeVolume(const Collider* collider) const override;

    float halfSize = 1.0f;
};
} // namespace Fractyl
