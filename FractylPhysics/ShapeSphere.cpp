/*
 * Computes the sphere's queries from the collider's position and x scale directly, without the
 * world matrix, so rotation plays no part.
 */
#include "FractylPhysics/ShapeSphere.h"

#include "FractylPhysics/Collider.h"

#include <glm/geometric.hpp>

namespace Fractyl
{
glm::vec3 ShapeSphere::Support(const glm::vec3& direction, const Collider* collider) const
{
    const float length = glm::length(direction);
    // A zero direction has no farthest point; the centre is returned instead of dividing by zero.
    if (length == 0.0f)
        return collider->position;
    return collider->position + radius * collider->scale.x * direction / length;
}

glm::mat3 ShapeSphere::ComputeInertia(float mass, const Collider* collider) const
{
    const float sx = collider->scale.x;
    // Two fifths of mass times radius squared on the diagonal: mass 5 and radius 2 give 8.
    return glm::mat3(0.4f * mass * radius * radius * sx * sx);
}

float ShapeSphere::ComputeVolume(const Collider* collider) const
{
    const float r = radius * collider->scale.x;
    return 4.1887903f * r * r * r;
}

AABB ShapeSphere::ComputeAABB(const Collider* collider) const
{
    const float r = radius * collider->scale.x;
    AABB box;
    box.center = collider->position;
    box.halfExtents = glm::vec3(r);
    // Called once centre and extents are both set.
    box.UpdateMetrics();
    return box;
}
} // namespace Fractyl
