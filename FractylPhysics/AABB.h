#pragma once
// Axis-aligned box that shapes compute, colliders store and the broad-phase tree keeps fattened
// copies of. Plain value type; no threading rule of its own. The tree's hot loops use the inline
// tests below.

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Fractyl
{
/// The next float towards +infinity, as std::nextafter(x, INFINITY) gives it, inline: unions
/// widen their extents by it often.
inline float NextUp(float x)
{
    if (!(x < INFINITY)) // +infinity and non-numbers stay
        return x;
    if (x == 0.0f)
        return std::numeric_limits<float>::denorm_min();
    auto bits = std::bit_cast<std::uint32_t>(x);
    bits = x > 0.0f ? bits + 1 : bits - 1;
    return std::bit_cast<float>(bits);
}

struct AABB
{
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};
    float volume = 0.0f; ///< product of the three full extents
    float area = 0.0f;   ///< surface area

    /// A box from its corners, with volume and area.
    static AABB FromMinMax(const glm::vec3& min, const glm::vec3& max);
    /// The centre and half extents of the box between two corners.
    static void CenterAndHalf(const glm::vec3& min, const glm::vec3& max, glm::vec3& center,
                              glm::vec3& halfExtents);
    /// The smallest box holding both, with volume and area recomputed.
    static AABB Union(const AABB& a, const AABB& b)
    {
        return FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
    }
    /// The volume of Union(a, b), with the same bits, without making the box.
    static float UnionVolume(const AABB& a, const AABB& b)
    {
        glm::vec3 center, halfExtents;
        CenterAndHalf(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()), center, halfExtents);
        const glm::vec3 size = halfExtents * 2.0f;
        return size.x * size.y * size.z;
    }
    /// Same box to the bit.
    bool SameBits(const AABB& other) const { return std::memcmp(this, &other, sizeof(AABB)) == 0; }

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

inline void AABB::CenterAndHalf(const glm::vec3& min, const glm::vec3& max, glm::vec3& center,
                                glm::vec3& halfExtents)
{
    center = (min + max) * 0.5f;
    halfExtents = max - center;
    // Rounding of the centre can leave a corner a step outside; widen until both corners are in,
    // so that a union really contains what it was made of.
    for (int i = 0; i < 3; ++i)
        while (center[i] + halfExtents[i] < max[i] || center[i] - halfExtents[i] > min[i])
            halfExtents[i] = NextUp(halfExtents[i]);
}

static_assert(sizeof(AABB) == 8 * sizeof(float), "SameBits compares the box as raw bytes");

inline AABB AABB::FromMinMax(const glm::vec3& min, const glm::vec3& max)
{
    AABB box;
    CenterAndHalf(min, max, box.center, box.halfExtents);
    box.UpdateMetrics();
    return box;
}
} // namespace Fractyl
