/*
 * Supplies the bounding box and vertex search that shapes fall back on, the box being built from
 * six calls to the shape's own Support.
 */
#include "FractylPhysics/Shape.h"

#include "FractylPhysics/Collider.h"

#include <glm/glm.hpp>

namespace Fractyl
{
AABB Shape::ComputeAABB(const Collider* collider) const
{
    return SupportBox([this](const glm::vec3& d, const Collider* c) { return Support(d, c); }, collider);
}

glm::vec3 Shape::FarthestVertex(const glm::vec3* vertices, int count, const glm::vec3& direction)
{
    int best = 0;
    // The first vertex seeds the search, so count must be at least 1.
    float bestDot = glm::dot(vertices[0], direction);
    for (int i = 1; i < count; ++i)
    {
        const float d = glm::dot(vertices[i], direction);
        if (d > bestDot)
        {
            best = i;
            bestDot = d;
        }
    }
    return vertices[best];
}
} // namespace Fractyl
