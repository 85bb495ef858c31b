#pragma once
// Axis-aligned box that shapes compute, colliders store and the broad-phase tree keeps fattened
// copies of. Plain value type; no threading rule of its own. The tree's hot loops use the inline
// tests below.

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <cmath>

struct AABB
{
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};
    float volume = 0.0f; ///< product of the three full extents
    float area = 0.0f;   ///< surface area

    /// A box from its corners, with volume and area.
    static AABB FromMinMax(const glm::vec3& min, const glm::vec3& max);
    /// The smallest box holding both, with volume and area recomputed.
    static AABB Union(const AABB& a, const AABB& b)
    {
        return FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
    }

    glm::vec3 Min() const { return center - halfExtents; }
    glm::vec3 Max() const { return center + halfExtents; }
    /// Volume and area from the half extents.
    void UpdateMetrics()
    {
        const glm::vec3 size = halfExtents * 2.0f;
        volume = size.x * size.y * size.z;
        area = 2.0f * (size.x * size.y + size.y * size.z + size.z * size.x);
    }
    /// True when other lies inside this box; the boundary counts as inside.
    bool Contains(const AABB& other) const
    {
        const glm::vec3 min = Min(), max = Max();
        const glm::vec3 otherMin = other.Min(), otherMax = other.Max();
        return max.x >= otherMax.x && max.y >= otherMax.y && max.z >= otherMax.z && min.x <= otherMin.x &&
               min.y <= otherMin.y && min.z <= otherMin.z;
    }
    /// True when the boxes overlap or touch.
    bool Overlaps(const AABB& other) const
    {
        return std::abs(center.x - other.center.x) <= halfExtents.x + other.halfExtents.x &&
               std::abs(center.y - other.center.y) <= halfExtents.y + other.halfExtents.y &&
               std::abs(center.z - other.center.z) <= halfExtents.z + other.halfExtents.z;
    }
};

inline AABB AABB::FromMinMax(const glm::vec3& min, const glm::vec3& max)
{
    AABB box;
    box.center = (min + max) * 0.5f;
    box.halfExtents = max - box.center;
    // Rounding of the centre can leave a corner a step outside; widen until both corners are in,
    // so that a union really contains what it was made of.
    for (int i = 0; i < 3; ++i)
        while (box.center[i] + box.halfExtents[i] < max[i] || box.center[i] - box.halfExtents[i] > min[i])
            box.halfExtents[i] = std::nextafter(box.halfExtents[i], INFINITY);
    box.UpdateMetrics();
    return box;
}
