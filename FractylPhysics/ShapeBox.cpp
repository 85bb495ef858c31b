/*
 * Gives a box its bounds, inertia and volume, all taken from the collider's scale.
 */
#include "FractylPhysics/ShapeBox.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/FtMath.h"

namespace Fractyl
{
AABB ShapeBox::ComputeAABB(const Collider* collider) const
{
    return SupportBox(&BoxSupport, collider);
}

glm::mat3 ShapeBox::ComputeInertia(float mass, const Collider* collider) const
{
    // Edge lengths are twice the scale.
    const glm::vec3 e = 2.0f * collider->scale;
    glm::mat3 inertia(0.0f);
    // Each axis uses the two edges across it: mass 12 and scale (1, 2, 3) give edges 2, 4, 6 and a
    // diagonal of 52, 40, 20.
    inertia[0][0] = mass / 12.0f * (e.y * e.y + e.z * e.z);
    inertia[1][1] = mass / 12.0f * (e.x * e.x + e.z * e.z);
    inertia[2][2] = mass / 12.0f * (e.x * e.x + e.y * e.y);
    return inertia;
}

float ShapeBox::ComputeVolume(const Collider* collider) const
{
    const glm::vec3 e = 2.0f * collider->scale;
    return e.x * e.y * e.z;
}
} // namespace Fractyl
