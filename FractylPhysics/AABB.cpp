/*
 * Makes boxes from corners and compares them: Union picks the outermost corners, FromMinMax turns
 * them into a centre and half extents, and UpdateMetrics then refreshes the cached volume and
 * area.
 */
#include "AABB.h"

#include <glm/common.hpp>

AABB AABB::FromMinMax(const glm::vec3& min, const glm::vec3& max)
{
    AABB box;
    box.center = (min + max) * 0.5f;
    box.halfExtents = max - box.center;
    box.UpdateMetrics();
    return box;
}

AABB AABB::Union(const AABB& a, const AABB& b)
{
    return FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
}

void AABB::UpdateMetrics()
{
    const glm::vec3 size = halfExtents * 2.0f;
    volume = size.x * size.y * size.z;
    area = 2.0f * (size.x * size.y + size.y * size.z + size.z * size.x);
}

bool AABB::Contains(const AABB& other) const
{
    const glm::vec3 min = Min(), max = Max();
    const glm::vec3 otherMin = other.Min(), otherMax = other.Max();
    return max.x >= otherMax.x && max.y >= otherMax.y && max.z >= otherMax.z && min.x <= otherMin.x &&
           min.y <= otherMin.y && min.z <= otherMin.z;
}

bool AABB::Overlaps(const AABB& other) const
{
    // On one axis, boxes spanning 0 to 2 and 2 to 4 have centres 2 apart and a reach of 1 + 1, so
    // touching counts.
    const glm::vec3 distance = glm::abs(center - other.center);
    const glm::vec3 reach = halfExtents + other.halfExtents;
    return distance.x <= reach.x && distance.y <= reach.y && distance.z <= reach.z;
}
