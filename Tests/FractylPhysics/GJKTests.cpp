// GJK and EPA on plain support functions, and the tangent basis rule they share.

#include "FractylPhysics/ContactPoint.h"
#include "FractylPhysics/GJKTest.h"

#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Fractyl;

namespace
{
// An axis-aligned box as its centre and half extents. The support functions receive shapes as
// untyped pointers, so each one casts back to the type that its Of overload paired it with.
struct Box
{
    glm::vec3 center;
    glm::vec3 half;
};
/// A box turned by a rotation matrix.
struct TurnedBox
{
    glm::vec3 center;
    glm::mat3 rotation;
    glm::vec3 half;
};
struct Ball
{
    glm::vec3 center;
    float radius;
};

// Zero maps to 0, not to 1 or -1. A support direction along an axis therefore gives the middle of
// a face instead of a corner: d = (1, 0, 0) on a box of half size 1 at the origin gives (1, 0, 0).
float Sign(float x)
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

glm::vec3 BoxSupport(const void* object, const glm::vec3& d)
{
    const Box& b = *static_cast<const Box*>(object);
    return b.center + b.half * glm::vec3(Sign(d.x), Sign(d.y), Sign(d.z));
}

glm::vec3 TurnedBoxSupport(const void* object, const glm::vec3& d)
{
    const TurnedBox& b = *static_cast<const TurnedBox*>(object);
    // The transpose of a rotation is its inverse, so l is d seen in the box's own axes. The signs
    // are chosen there, and the chosen point is then turned back into world space.
    const glm::vec3 l = glm::transpose(b.rotation) * d;
    return b.center + b.rotation * (b.half * glm::vec3(Sign(l.x), Sign(l.y), Sign(l.z)));
}

/// The smallest overlap of two boxes over the fifteen separating axes; negative when apart.
float SeparatingAxisDepth(const TurnedBox& a, const TurnedBox& b)
{
    // Half the length of the box's shadow on the axis: each half extent weighted by how far its
    // box axis leans along it. rotation[k] is a column, the box's k-th axis in world space. The
    // axis must have unit length or the result is scaled.
    auto reach = [](const TurnedBox& box, const glm::vec3& axis)
    {
        float r = 0.0f;
        for (int k = 0; k < 3; ++k)
            r += box.half[k] * std::fabs(glm::dot(box.rotation[k], axis));
        return r;
    };
    // Three face normals of each box, plus the cross products of their nine edge pairs.
    std::vector<glm::vec3> axes;
    for (int k = 0; k < 3; ++k)
    {
        axes.push_back(a.rotation[k]);
        axes.push_back(b.rotation[k]);
        for (int m = 0; m < 3; ++m)
        {
            // Parallel edges give a cross product near zero, which can't be normalised. Skipping
            // it loses nothing, since the face normals already cover that arrangement.
            const glm::vec3 c = glm::cross(a.rotation[k], b.rotation[m]);
            if (glm::length(c) > 1e-4f)
                axes.push_back(glm::normalize(c));
        }
    }
    // The overlap on one axis is the sum of both reaches less the distance of the centres along
    // it. Half sizes of 1 with centres 1.9 apart give 1 + 1 - 1.9 = 0.1.
    float depth = FLT_MAX;
    for (const glm::vec3& axis : axes)
        depth =
            std::min(depth, reach(a, axis) + reach(b, axis) - std::fabs(glm::dot(b.center - a.center, axis)));
    return depth;
}

// The direction need not have unit length, as it is divided by its length here. A zero direction
// returns the centre, which avoids a division by zero.
glm::vec3 BallSupport(const void* object, const glm::vec3& d)
{
    const Ball& b = *static_cast<const Ball*>(object);
    const float length = glm::length(d);
    return length > 0.0f ? b.center + b.radius * d / length : b.center;
}

// The source holds the address of b, so the shape must outlive every use of the source, as the
// named locals in the tests do.
SupportSource Of(const Box& b)
{
    return {&BoxSupport, &b};
}
SupportSource Of(const TurnedBox& b)
{
    return {&TurnedBoxSupport, &b};
}
SupportSource Of(const Ball& b)
{
    return {&BallSupport, &b};
}

void ExpectVec(const glm::vec3& expected, const glm::vec3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
} // namespace

TEST(TangentBasis, GivesAnOrthonormalRightHandedSet)
{
    // All of unit length up to rounding, which the last check in the loop depends on: the cross
    // product of two perpendicular unit tangents has length 1.
    const glm::vec3 normals[] = {{1, 0, 0},
                                 {-1, 0, 0},
                                 {0, 1, 0},
                                 {0, 0, 1},
                                 {0, 0, -1},
                                 {0.6f, 0.8f, 0},
                                 {0.57735f, 0.57735f, 0.57735f},
                                 {-0.5f, 0.5f, 0.70710678f}};
    for (const glm::vec3& n : normals)
    {
        glm::vec3 t1, t2;
        TangentBasis(n, t1, t2);
        EXPECT_NEAR(1.0f, glm::length(t1), 1e-5f);
        EXPECT_NEAR(1.0f, glm::length(t2), 1e-5f);
        EXPECT_NEAR(0.0f, glm::dot(n, t1), 1e-5f);
        EXPECT_NEAR(0.0f, glm::dot(n, t2), 1e-5f);
        EXPECT_NEAR(0.0f, glm::dot(t1, t2), 1e-5f);
        // This fixes the handedness. The length and dot product checks above would still pass with
        // t2 reversed.
        ExpectVec(n, glm::cross(t1, t2), 1e-5f);
    }
}

TEST(TangentBasis, FollowsTheRuleAndSurvivesAZeroNormal)
{
    struct Case
    {
        glm::vec3 n, t1, t2;
    };
    // In the first three rows t2 is cross(n, t1), for example (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    // A zero normal has no such frame and must give the x and y axes.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        glm::vec3 t1, t2;
        TangentBasis(c.n, t1, t2);
        ExpectVec(c.t1, t1, 1e-6f);
        ExpectVec(c.t2, t2, 1e-6f);
    }
}

TEST(GJK, SeparatedShapesDoNotTouch)
{
    GJKTest gjk;
    const Box a{{0, 0, 0}, {1, 1, 1}};
    const Box far{{3, 0.5f, 0}, {1, 1, 1}};
    // Only 0.1 apart on each axis, so the closest features are two corners, (1, 1, 1) and (1.1,
    // 1.1, 1.1).
    const Box diagonal{{2.1f, 2.1f, 2.1f}, {1, 1, 1}};
    const Ball ball{{0, 0, 2.5f}, 1.0f};
    EXPECT_FALSE(gjk.Enclose(Of(a), Of(far)));
    EXPECT_FALSE(gjk.Enclose(Of(a), Of(diagonal)));
    EXPECT_FALSE(gjk.Enclose(Of(a), Of(ball)));
}

TEST(EPA, FindsTheNormalAndDepthOfOverlaps)
{
    struct Case
    {
        const char* name;
        Box b;
        glm::vec3 normal;
        float depth;
    };
    // Box A is the unit box at the origin; B overlaps it by the given depth along the normal.
    const Case cases[] = {
        {"x", {{1.9f, 0.2f, 0.1f}, {1, 1, 1}}, {1, 0, 0}, 0.1f},
        {"-x", {{-1.8f, -0.3f, 0.2f}, {1, 1, 1}}, {-1, 0, 0}, 0.2f},
        {"y", {{0.3f, 1.75f, -0.2f}, {1, 1, 1}}, {0, 1, 0}, 0.25f},
        {"-z", {{0.1f, 0.2f, -2.45f}, {1.5f, 1.5f, 1.5f}}, {0, 0, -1}, 0.05f},
        {"resting", {{0.0f, 0.0f, 1.45f}, {0.5f, 0.5f, 0.5f}}, {0, 0, 1}, 0.05f},
        // Poses symmetric about the axis put the origin on a segment or face of the simplex.
        {"aligned x", {{1.9f, 0, 0}, {1, 1, 1}}, {1, 0, 0}, 0.1f},
        {"aligned -y", {{0, -1.7f, 0}, {1, 1, 1}}, {0, -1, 0}, 0.3f},
        {"aligned z", {{0, 0, 1.95f}, {1, 1, 1}}, {0, 0, 1}, 0.05f},
    };
    GJKTest gjk;
    const Box a{{0, 0, 0}, {1, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Enclose has to come first: Expand takes no shapes and works from what the tester kept of
        // this pair.
        ASSERT_TRUE(gjk.Enclose(Of(a), Of(c.b)));
        ContactPoint point;
        ASSERT_TRUE(gjk.Expand(point));
        ExpectVec(c.normal, point.normal, 1e-3f);
        EXPECT_NEAR(c.depth, point.depth, 1e-3f);
        // The points lie on the two surfaces, B's one depth behind A's along the normal.
        EXPECT_NEAR(1.0f, glm::dot(point.pointA, c.normal), 1e-3f);
        // The normal points from A towards B, while B's point lies inside A, hence the negative
        // sign.
        EXPECT_NEAR(-c.depth, glm::dot(point.pointB - point.pointA, c.normal), 1e-3f);
        EXPECT_EQ(point.pointA, point.witnessA);
        EXPECT_EQ(point.pointB, point.witnessB);
        EXPECT_NEAR(0.0f, glm::dot(point.normal, point.tangent1), 1e-5f);
        EXPECT_FLOAT_EQ(0.0f, point.impulses[0]);
    }
}

TEST(EPA, SphereAgainstBoxAndSphere)
{
    GJKTest gjk;
    const Box box{{0, 0, 0}, {1, 1, 1}};
    // The centre lies above the top face, so the shortest way out is straight up: 1 + 1 - 1.7 =
    // 0.3.
    const Ball above{{0.2f, -0.1f, 1.7f}, 1.0f};
    ASSERT_TRUE(gjk.Enclose(Of(box), Of(above)));
    ContactPoint point;
    ASSERT_TRUE(gjk.Expand(point));
    ExpectVec({0, 0, 1}, point.normal, 2e-3f);
    EXPECT_NEAR(0.3f, point.depth, 2e-3f);

    // Two curved shapes: the expansion closes in on the sphere of their difference.
    const Ball a{{0, 0, 0}, 1.0f};
    // The centres are sqrt(1.44 + 0.81) = 1.5 apart, so the depth is 2 - 1.5 = 0.5 and the normal
    // (1.2, 0.9, 0) / 1.5 = (0.8, 0.6, 0).
    const Ball b{{1.2f, 0.9f, 0}, 1.0f};
    ASSERT_TRUE(gjk.Enclose(Of(a), Of(b)));
    // The point still holds the result of the box pair, so Expand must overwrite its normal and
    // depth.
    ASSERT_TRUE(gjk.Expand(point));
    ExpectVec({0.8f, 0.6f, 0}, point.normal, 5e-3f);
    EXPECT_NEAR(0.5f, point.depth, 1e-3f);
}

TEST(EPA, RepeatedTestsReuseTheirStateCleanly)
{
    // The same tester runs pair after pair; each result must not depend on the previous one.
    GJKTest gjk;
    const Box a{{0, 0, 0}, {1, 1, 1}};
    const Box b{{1.9f, 0.2f, 0.1f}, {1, 1, 1}};
    const Box c{{0, 0, -1.7f}, {1, 1, 1}};
    ContactPoint first, again, other;
    ASSERT_TRUE(gjk.Enclose(Of(a), Of(b)));
    ASSERT_TRUE(gjk.Expand(first));
    ASSERT_TRUE(gjk.Enclose(Of(a), Of(c)));
    ASSERT_TRUE(gjk.Expand(other));
    ASSERT_TRUE(gjk.Enclose(Of(a), Of(b)));
    ASSERT_TRUE(gjk.Expand(again));
    // Compared exactly, without a tolerance: equal input must repeat the same arithmetic, so even
    // a small influence of the pair tested in between would show.
    EXPECT_EQ(first.normal, again.normal);
    EXPECT_EQ(first.depth, again.depth);
    ExpectVec({0, 0, -1}, other.normal, 1e-3f);
    EXPECT_NEAR(0.3f, other.depth, 1e-3f);
}

TEST(EPA, DepthOfTurnedBoxesIsTheSmallestSeparatingAxisOverlap)
{
    // Random poses, shallow and deep: the expansion must end on the boundary face nearest the
    // origin, never on a face farther in (a wrong normal with too large a depth).
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Four random numbers scaled to a unit quaternion, which makes the matrix a pure rotation
    // without scaling.
    auto turn = [&] {
        return glm::mat3_cast(
            glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random))));
    };
    GJKTest gjk;
    int overlapping = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const TurnedBox a{{0, 0, 0}, turn(), {0.5f, 0.5f, 0.5f}};
        const TurnedBox b{{unit(random), unit(random), unit(random)}, turn(), {0.5f, 0.7f, 0.3f}};
        const float expected = SeparatingAxisDepth(a, b);
        // Pairs that are apart or barely touch are left out, because rounding could decide there
        // whether they overlap.
        if (expected < 1e-3f)
            continue;
        ++overlapping;
        ASSERT_TRUE(gjk.Enclose(Of(a), Of(b))) << i;
        ContactPoint point;
        ASSERT_TRUE(gjk.Expand(point)) << i;
        ASSERT_NEAR(expected, point.depth, 2e-3f) << i;
        EXPECT_NEAR(-point.depth, glm::dot(point.pointB - point.pointA, point.normal), 2e-3f) << i;
    }
    // Keeps the test from passing on too few comparisons: more than 1000 of the 3000 poses must
    // have overlapped.
    EXPECT_GT(overlapping, 1000);
}

TEST(EPA, TurnedBoxesOnAWideGroundGetTheGroundNormal)
{
    // A 60 x 60 ground makes the difference long and flat; the expansion must still end on its
    // top face, at the depth of the lowest corner.
    const TurnedBox ground{{0, 0, -1}, glm::mat3(1.0f), {30, 30, 1}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    GJKTest gjk;
    for (int i = 0; i < 2000; ++i)
    {
        const glm::mat3 turn =
            glm::mat3_cast(glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random))));
        // With x and y within 25 and corners at most 0.87 from the centre, the box stays well
        // inside the ground's edges at 30, so up is the shortest way out. The height is set below,
        // once the lowest corner is known.
        TurnedBox box{{25 * unit(random), 25 * unit(random), 0}, turn, {0.5f, 0.5f, 0.5f}};
        float lowest = FLT_MAX;
        // The three bits of k choose the sign on each axis, so k = 5 is the corner (1, -1, 1)
        // times the half extents.
        for (int k = 0; k < 8; ++k)
            lowest = std::min(
                lowest, (turn * (box.half * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1))).z);
        // Ranges from 0.002 to about 0.102, so there is always some overlap.
        const float depth = 0.002f + 0.05f * (unit(random) + 1.0f);
        // The ground's top is at z = 0, and this puts the lowest corner at -depth. An unturned box
        // has lowest = -0.5, so a depth of 0.05 puts its centre at 0.45.
        box.center.z = -lowest - depth;
        ASSERT_TRUE(gjk.Enclose(Of(ground), Of(box))) << i;
        ContactPoint point;
        ASSERT_TRUE(gjk.Expand(point)) << i;
        ASSERT_NEAR(depth, point.depth, 1e-3f) << i;
        // Allows a tilt of about 2.5 degrees from straight up.
        ASSERT_GT(point.normal.z, 0.999f) << i;
        ASSERT_NEAR(0.0f, point.pointA.z, 1e-3f) << i;
    }
}
