/*
 * Computes the support point, inertia and volume of a cylinder along local z, with the radius
 * sized by the x scale in the mass properties.
 */
#include "FractylPhysics/ShapeCylinder.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/FtMath.h"

#include <cmath>

namespace Fractyl
{
glm::vec3 ShapeCylinder::Support(const glm::vec3& direction, const Collider* collider) const
{
    const glm::vec3 l = LocalDirection(direction, collider);
    const float planar = std::sqrt(l.x * l.x + l.y * l.y);
    glm::vec3 local(0.0f, 0.0f, halfHeight * FtMath::Sign(l.z));
    // A direction along the axis has no planar part; skipping the division leaves the centre of
    // the cap. Otherwise the point is on the rim: (3, 4) in the plane gives (0.6, 0.8) at radius
    // 1.
    if (planar > 0.0f)
    {
        local.x = radius * l.x / planar;
        local.y = radius * l.y / planar;
    }
    return ToWorld(local, collider);
}

glm::mat3 ShapeCylinder::ComputeInertia(float mass, const Collider* collider) const
{
    // Takes x and y scale as equal, since y is not read.
    const float r = radius * collider->scale.x;
    const float h = 2.0f * halfHeight * collider->scale.z;
    glm::mat3 inertia(0.0f);
    inertia[0][0] = inertia[1][1] = mass / 12.0f * (3.0f * r * r + h * h);
    inertia[2][2] = mass * r * r / 2.0f;
    return inertia;
}

float ShapeCylinder::ComputeVolume(const Collider* collider) const
{
    const float r = radius * collider->scale.x;
    return 3.1415927f * r * r * (2.0f * halfHeight * collider->scale.z);
}
} // namespace Fractyl
