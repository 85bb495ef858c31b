/*
 * Answers support queries by searching five vertices in local space and placing the winner in the
 * world.
 */
#include "FractylPhysics/ShapePyramid.h"

#include "FractylPhysics/Collider.h"

namespace Fractyl
{
glm::vec3 ShapePyramid::Support(const glm::vec3& direction, const Collider* collider) const
{
    return ToWorld(FarthestVertex(vertices, 5, LocalDirection(direction, collider)), collider);
}

glm::mat3 ShapePyramid::ComputeInertia(float, const Collider*) const
{
    return glm::mat3(1.0f);
}

float ShapePyramid::ComputeVolume(const Collider* collider) const
{
    // Base area times height over three: at scale 1 that is 2 * 2 * 2 / 3, about 2.67.
    const glm::vec3 e = 2.0f * collider->scale;
    return e.x * e.y * e.z / 3.0f;
}
} // namespace Fractyl
