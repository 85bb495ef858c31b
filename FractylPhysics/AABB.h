#pragma once
// Axis-aligned box that shapes compute, colliders store and the broad-phase tree keeps fattened
// copies of. Plain value type; no threading rule of its own.

#include <glm/vec3.hpp>

struct AABB
{
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};
    float volume = 0.0f; ///< product of the three full extents
    float area = 0.0f;   ///< surface area

    /// A box from its corners, with volume and area.
    static AABB FromMinMax(const glm::vec3& min, const glm::vec3& max);
    /// The smallest box holding both, with volume and area recomputed.
    static AABB Union(const AABB& a, const AABB& b);

    glm::vec3 Min() const { return center - halfExtents; }
    glm::vec3 Max() const { return center + halfExtents; }
    /// Volume and area from the half extents.
    void UpdateMetrics();
    /// True when other lies inside this box; the boundary counts as inside.
    bool Contains(const AABB& other) const;
    /// True when the boxes overlap or touch.
    bool Overlaps(const AABB& other) const;
};
