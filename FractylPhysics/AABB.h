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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    /// Widens the half extents, a float at a time, until the box holds both corners.
    static void WidenToHold(const glm::vec3& min, const glm::vec3& max, const glm::vec3& center,
                            glm::vec3& halfExtents);
    /// The smallest box holding both, with volume and area recomputed.
    static AABB Union(const AABB& a, const AABB& b)
    {
        AABB box;
        UnionCenterAndHalf(a, b, box.center, box.halfExtents);
        box.UpdateMetrics();
        return box;
    }
    /// The volume of Union(a, b), with the same bits, without making the box.
    static float UnionVolume(const AABB& a, const AABB& b)
    {
        glm::vec3 center, halfExtents;
        UnionCenterAndHalf(a, b, center, halfExtents);
        const glm::vec3 size = halfExtents * 2.0f;
        return size.x * size.y * size.z;
    }
    /// The centre and half extents of Union(a, b). The tree makes unions all the time, so this
    /// works on all three axes at once where the processor can; the bits are those of the
    /// component-wise rule either way.
    static void UnionCenterAndHalf(const AABB& a, const AABB& b, glm::vec3& center, glm::vec3& halfExtents);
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
    /// True when the boxes overlap or touch: |centre - centre| <= half + half on every axis.
    bool Overlaps(const AABB& other) const
    {
#if defined(__SSE2__)
        const __m128 gap = _mm_sub_ps(_mm_loadu_ps(&center.x), _mm_loadu_ps(&other.center.x));
        const __m128 distance = _mm_and_ps(gap, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
        const __m128 reach = _mm_add_ps(_mm_loadu_ps(&halfExtents.x), _mm_loadu_ps(&other.halfExtents.x));
        return (_mm_movemask_ps(_mm_cmple_ps(distance, reach)) & 7) == 7;
#else
        return std::abs(center.x - other.center.x) <= halfExtents.x + other.halfExtents.x &&
               std::abs(center.y - other.center.y) <= halfExtents.y + other.halfExtents.y &&
               std::abs(center.z - other.center.z) <= halfExtents.z + other.halfExtents.z;
#endif
    }
};

inline void AABB::CenterAndHalf(const glm::vec3& min, const glm::vec3& max, glm::vec3& center,
                                glm::vec3& halfExtents)
{
    center = (min + max) * 0.5f;
    halfExtents = max - center;
    WidenToHold(min, max, center, halfExtents);
}

inline void AABB::WidenToHold(const glm::vec3& min, const glm::vec3& max, const glm::vec3& center,
                              glm::vec3& halfExtents)
{
    // Rounding of the centre can leave a corner a step outside; widen until both corners are in,
    // so that a union really contains what it was made of: the smallest float at or above the
    // half extent that does it. Far from the origin a step of the centre is many steps of a
    // small half extent, so the float is found by halving the range of floats between, which
    // gives the same float as stepping up one by one, since a wider half only ever holds more.
    for (int i = 0; i < 3; ++i)
    {
        const float c = center[i], low = min[i], high = max[i];
        auto holds = [&](float half) { return !(c + half < high || c - half > low); };
        float& half = halfExtents[i];
        if (holds(half) || !(half < INFINITY))
            continue;
        // Floats in order as integers: the next float up is the next integer.
        auto order = [](float x)
        {
            const auto bits = std::bit_cast<std::uint32_t>(x);
            return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
        };
        auto fromOrder = [](std::uint32_t key)
        { return std::bit_cast<float>(key & 0x80000000u ? key & 0x7FFFFFFFu : ~key); };
        std::uint32_t fails = order(half), step = 1;
        std::uint32_t passes = fails + step;
        while (!holds(fromOrder(passes)))
        {
            fails = passes;
            step = step < 0x40000000u ? 2 * step : step;
            passes = fails + step < fails ? order(INFINITY) : fails + step;
        }
        while (passes - fails > 1)
        {
            const std::uint32_t middle = fails + (passes - fails) / 2;
            (holds(fromOrder(middle)) ? passes : fails) = middle;
        }
        half = fromOrder(passes);
    }
}

static_assert(sizeof(AABB) == 8 * sizeof(float),
              "SameBits compares the box as raw bytes, and the unions "
              "read four floats from the centre and from the half extents");

inline void AABB::UnionCenterAndHalf(const AABB& a, const AABB& b, glm::vec3& center, glm::vec3& halfExtents)
{
#if defined(__SSE2__)
    // Four lanes, the fourth ignored: it reads the next field of the box. min(x, y) is
    // (y < x ? y : x) and max(x, y) is (x < y ? y : x), as the scalar rule has them.
    const __m128 aCenter = _mm_loadu_ps(&a.center.x), aHalf = _mm_loadu_ps(&a.halfExtents.x);
    const __m128 bCenter = _mm_loadu_ps(&b.center.x), bHalf = _mm_loadu_ps(&b.halfExtents.x);
    const __m128 min = _mm_min_ps(_mm_sub_ps(bCenter, bHalf), _mm_sub_ps(aCenter, aHalf));
    const __m128 max = _mm_max_ps(_mm_add_ps(bCenter, bHalf), _mm_add_ps(aCenter, aHalf));
    const __m128 c = _mm_mul_ps(_mm_add_ps(min, max), _mm_set1_ps(0.5f));
    const __m128 h = _mm_sub_ps(max, c);
    const __m128 outside =
        _mm_or_ps(_mm_cmplt_ps(_mm_add_ps(c, h), max), _mm_cmpgt_ps(_mm_sub_ps(c, h), min));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, c);
    center = glm::vec3(lanes[0], lanes[1], lanes[2]);
    _mm_store_ps(lanes, h);
    halfExtents = glm::vec3(lanes[0], lanes[1], lanes[2]);
    if ((_mm_movemask_ps(outside) & 7) == 0)
        return;
    alignas(16) float low[4], high[4];
    _mm_store_ps(low, min);
    _mm_store_ps(high, max);
    WidenToHold(glm::vec3(low[0], low[1], low[2]), glm::vec3(high[0], high[1], high[2]), center, halfExtents);
#else
    CenterAndHalf(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()), center, halfExtents);
#endif
}

inline AABB AABB::FromMinMax(const glm::vec3& min, const glm::vec3& max)
{
    AABB box;
    CenterAndHalf(min, max, box.center, box.halfExtents);
    box.UpdateMetrics();
    return box;
}
} // namespace Fractyl
