/*
 * Finds the support point among four local vertices and places it in the world.
 */
#include "FractylPhysics/ShapeRegTet.h"

#include "FractylPhysics/Collider.h"

namespace Fractyl
{
glm::vec3 ShapeRegTet::Support(const glm::vec3& direction, const Collider* collider) const
{
    return ToWorld(FarthestVertex(vertices, 4, LocalDirection(direction, collider)), collider);
}

glm::mat3 ShapeRegTet::ComputeInertia(float, const Collider*) const
{
    return glm::mat3(1.0f);
}

float ShapeRegTet::ComputeVolume(const Collider* collider) const
{
    // A sixth of the box spanned by the three edges: scale (1, 2, 3) gives 1.
    const glm::vec3 s = collider->scale;
    return s.x * s.y * s.z / 6.0f;
}
} // namespace Fractyl
