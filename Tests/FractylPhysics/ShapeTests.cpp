/*
 * Checks the collision shapes and their bounding boxes against values worked out by hand or found
 * by brute force. One global object per shape serves all the tests, since scale and pose come from
 * the collider passed to each call. A table of cases covers support points, volume, inertia and
 * bounds; further tests cover rotated and unevenly scaled shapes and the choice of a tester for
 * each pair of shape ids. The AABB tests compare unions with a plain reference down to the last
 * bit, because unions widen their extents to make up for rounding.
 */
#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include "FractylPhysics/GJKTest.h"
#include "FractylPhysics/ShapeBox.h"
#include "FractylPhysics/ShapeCylinder.h"
#include "FractylPhysics/ShapePyramid.h"
#include "FractylPhysics/ShapeRegTet.h"
#include "FractylPhysics/ShapeSphere.h"
#include "FractylPhysics/SphereSphereDetection.h"

#include <bit>
#include <cfloat>
#include <random>

using namespace PhysicsTesting;

namespace
{
ShapeSphere g_sphere;
ShapeBox g_box;
ShapeCylinder g_cylinder;
ShapePyramid g_pyramid;
ShapeRegTet g_regTet;

// Three different coordinates away from the origin, so that a forgotten translation or swapped
// axes show up.
const glm::vec3 p(1.0f, 2.0f, 3.0f);
const glm::mat3 kIdentity(1.0f);

struct ShapeCase
{
    const char* name;
    Shape* shape;
    glm::vec3 scale;
    // Need not have unit length: for the cylinder of radius 2, (3, 4, 1) gives 2 * 3/5 = 1.2 and 2
    // * 4/5 = 1.6 on the rim. A zero direction gives the centre for sphere, box and cylinder, but
    // the first vertex for pyramid and tetrahedron.
    glm::vec3 direction;
    glm::vec3 support; ///< expected, relative to the position p
    float volume;
    float mass;
    // For the box scaled (1, 2, 3) with mass 12, the x entry is 12/3 * (2*2 + 3*3) = 52, and
    // likewise 40 and 20 for y and z. The pyramid and tetrahedron rows expect the identity,
    // although their mass is 12.
    glm::mat3 inertia;
    // Zero except for the tetrahedron, whose first vertex, not its middle, lies at the local
    // origin. Scaled (2, 3, 4) it spans 0 to 2, 0 to 3 and 0 to 4, which puts the box centre at
    // (1, 1.5, 2).
    glm::vec3 boxCenter; ///< relative to p
    glm::vec3 boxHalfExtents;
};

// Every collider sits at p with the identity orientation.
// clang-format off
const ShapeCase kShapeCases[] = {
    // name, shape, scale, direction, support - p, volume, mass, inertia, box centre - p, box half extents
    {"sphere scaled (2, 5, 5) uses x only", &g_sphere, {2, 5, 5}, {0, 0, 3}, {0, 0, 2},
     4.1887903f * 8, 1, Diagonal(1.6f, 1.6f, 1.6f), {0, 0, 0}, {2, 2, 2}},
    {"sphere, zero direction", &g_sphere, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
     4.1887903f, 10, Diagonal(4, 4, 4), {0, 0, 0}, {1, 1, 1}},
    {"box of mass 12", &g_box, {1, 1, 1}, {1, -1, 0}, {1, -1, 0},
     8, 12, Diagonal(8, 8, 8), {0, 0, 0}, {1, 1, 1}},
    {"box, zero direction", &g_box, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
     8, 12, Diagonal(8, 8, 8), {0, 0, 0}, {1, 1, 1}},
    {"box scaled (1, 2, 3)", &g_box, {1, 2, 3}, {1, 1, -1}, {1, 2, -3},
     48, 12, Diagonal(52, 40, 20), {0, 0, 0}, {1, 2, 3}},
    {"cylinder, bottom cap", &g_cylinder, {1, 1, 1}, {0, 0, -1}, {0, 0, -1},
     2 * 3.1415927f, 12, Diagonal(7, 7, 6), {0, 0, 0}, {1, 1, 1}},
    {"cylinder, rim", &g_cylinder, {2, 2, 1}, {3, 4, 1}, {1.2f, 1.6f, 1},
     8 * 3.1415927f, 12, Diagonal(16, 16, 24), {0, 0, 0}, {2, 2, 1}},
    {"cylinder, zero direction", &g_cylinder, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
     2 * 3.1415927f, 12, Diagonal(7, 7, 6), {0, 0, 0}, {1, 1, 1}},
    {"pyramid apex", &g_pyramid, {1, 1, 1}, {0, 0, 1}, {0, 0, 1},
     8.0f / 3, 12, kIdentity, {0, 0, 0}, {1, 1, 1}},
    {"pyramid corner", &g_pyramid, {1, 1, 1}, {1, 1, 0}, {1, 1, -1},
     8.0f / 3, 12, kIdentity, {0, 0, 0}, {1, 1, 1}},
    {"pyramid, zero direction gives the first vertex", &g_pyramid, {1, 1, 1}, {0, 0, 0}, {1, 1, -1},
     8.0f / 3, 12, kIdentity, {0, 0, 0}, {1, 1, 1}},
    {"tetrahedron", &g_regTet, {1, 1, 1}, {1, 0.5f, 0}, {1, 0, 0},
     1.0f / 6, 12, kIdentity, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    {"tetrahedron, zero direction gives the first vertex", &g_regTet, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
     1.0f / 6, 12, kIdentity, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    {"tetrahedron scaled (2, 3, 4)", &g_regTet, {2, 3, 4}, {0, 0, 1}, {0, 0, 4},
     4, 12, kIdentity, {1, 1.5f, 2}, {1, 1.5f, 2}},
};
// clang-format on

void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShapeCaseTest : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(ShapeCaseTest, SupportVolumeInertiaAndBounds)
{
    const ShapeCase& c = GetParam();
    auto collider = PlacedCollider(c.shape, c.scale, p);

    EXPECT_TRUE(Near(c.shape->Support(c.direction, collider.get()), p + c.support));
    EXPECT_NEAR(c.shape->ComputeVolume(collider.get()), c.volume, 1e-5f);
    EXPECT_TRUE(Near(c.shape->ComputeInertia(c.mass, collider.get()), c.inertia));

    const AABB box = c.shape->ComputeAABB(collider.get());
    EXPECT_TRUE(Near(box.center, p + c.boxCenter));
    EXPECT_TRUE(Near(box.halfExtents, c.boxHalfExtents));
    // Full edge lengths: half extents (1, 2, 3) give 2 * 4 * 6 = 48 as volume and 2 * (8 + 24 +
    // 12) = 88 as area.
    const glm::vec3 size = 2.0f * c.boxHalfExtents;
    EXPECT_NEAR(box.volume, size.x * size.y * size.z, 1e-4f);
    EXPECT_NEAR(box.area, 2 * (size.x * size.y + size.y * size.z + size.z * size.x), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeCaseTest, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info)
                         {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs distinct names, so two case names must not differ in
                             // punctuation alone. The cast is needed because isalnum is undefined
                             // for negative char values.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(ShapeTypes, IdsSelectTheTesters)
{
    // The id is the index into the tester table. Sphere and cylinder share id 0, so a pair made of
    // these two also goes to the sphere test.
    EXPECT_EQ(g_sphere.type, 0);
    EXPECT_EQ(g_box.type, 1);
    EXPECT_EQ(g_pyramid.type, 2);
    EXPECT_EQ(g_cylinder.type, 0);
    EXPECT_EQ(g_regTet.type, 5);

    // The sphere test for two round shapes, GJK between every other pair of ids a shape carries
    // (6 is the fragments' tetrahedron), nothing for 3 and 4.
    SphereSphereDetection sphere;
    GJKTest gjk;
    TesterTable table;
    FillTesterTable(table, &sphere, &gjk);
    const bool carried[kShapeTypeCount] = {true, true, true, false, false, true, true};
    for (int i = 0; i < kShapeTypeCount; ++i)
        for (int j = 0; j < kShapeTypeCount; ++j)
        {
            const NarrowPhase* expected = carried[i] && carried[j] ? &gjk : nullptr;
            EXPECT_EQ(i == 0 && j == 0 ? &sphere : expected, table[i][j]) << i << ", " << j;
        }
}

// Under non-uniform scale and rotation the support must still be the transformed vertex farthest
// along the direction; mapping the direction with the inverse matrix picks wrong vertices here.
template <std::size_t N> void ExpectBruteForceSupport(Shape& shape, const glm::vec3 (&vertices)[N])
{
    const glm::quat orientation = glm::normalize(glm::quat(0.9f, 0.2f, -0.3f, 0.25f));
    auto collider = PlacedCollider(&shape, {0.25f, 4.0f, 1.5f}, {-2.0f, 0.5f, 7.0f}, orientation);

    // The fixed seed repeats the same directions, so the index in a failure message can be looked
    // up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i)
    {
        const glm::vec3 d(coordinate(random), coordinate(random), coordinate(random));
        float best = -1e30f;
        for (const glm::vec3& v : vertices)
            best = std::max(best, glm::dot(d, glm::vec3(collider->world * glm::vec4(v, 1.0f))));
        const glm::vec3 support = shape.Support(d, collider.get());
        // Compares the reach along d and not the points, because two vertices may be equally far
        // and either is a right answer.
        ASSERT_NEAR(glm::dot(d, support), best, 1e-4f) << "direction " << i;
        // Reach alone would also accept other points on the plane through the farthest vertex, so
        // the support must be one of the transformed vertices as well.
        bool isVertex = false;
        for (const glm::vec3& v : vertices)
            isVertex |= glm::length(support - glm::vec3(collider->world * glm::vec4(v, 1.0f))) < 1e-4f;
        ASSERT_TRUE(isVertex);
    }
}

TEST(ShapeSupport, NonUniformlyScaledPyramidMatchesBruteForce)
{
    ExpectBruteForceSupport(g_pyramid, g_pyramid.vertices);
}

TEST(ShapeSupport, NonUniformlyScaledTetrahedronMatchesBruteForce)
{
    ExpectBruteForceSupport(g_regTet, g_regTet.vertices);
}

TEST(ShapeSupport, RotatedBoxFollowsItsCorners)
{
    // A quarter turn about z: the local +x corner now points along world +y.
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    auto collider = PlacedCollider(&g_box, {2, 1, 1}, p, quarter);
    // The scale of 2 on local x now reaches along world y, hence (1, 2, 1). The small x and z
    // parts of the direction make one corner the clear winner.
    EXPECT_TRUE(Near(g_box.Support({0.1f, 1, 0.1f}, collider.get()), p + glm::vec3(1, 2, 1)));
    const AABB box = g_box.ComputeAABB(collider.get());
    EXPECT_TRUE(Near(box.halfExtents, {1, 2, 1}));
}

TEST(AABBUnion, SpansBothBoxesAndRecomputesMetrics)
{
    const AABB a = AABB::FromMinMax({0, 0, 0}, {1, 1, 1});
    const AABB b = AABB::FromMinMax({2, -1, 0}, {3, 0, 0.5f});
    const AABB u = AABB::Union(a, b);
    EXPECT_TRUE(Near(u.Min(), {0, -1, 0}));
    EXPECT_TRUE(Near(u.Max(), {3, 1, 1}));
    // The union measures 3 by 2 by 1. The volumes of the two boxes, 1 and 0.5, do not add up to
    // its 6, so the metrics have to be computed anew.
    EXPECT_FLOAT_EQ(u.volume, 6.0f);
    EXPECT_FLOAT_EQ(u.area, 2 * (6 + 2 + 3));
    EXPECT_TRUE(u.Contains(a));
    EXPECT_FALSE(a.Contains(u));
}

/// The union rule axis by axis, as plainly as it can be written.
AABB ReferenceUnion(const AABB& a, const AABB& b)
{
    AABB u;
    for (int i = 0; i < 3; ++i)
    {
        const float aMin = a.center[i] - a.halfExtents[i], bMin = b.center[i] - b.halfExtents[i];
        const float aMax = a.center[i] + a.halfExtents[i], bMax = b.center[i] + b.halfExtents[i];
        // On a tie both choices keep a's value. That matters for 0 and -0, which compare equal but
        // differ in their bits.
        const float min = bMin < aMin ? bMin : aMin;
        const float max = aMax < bMax ? bMax : aMax;
        u.center[i] = (min + max) * 0.5f;
        // Measured from the rounded centre, so the opposite face may fall just short of min. The
        // loop then grows the extent one float at a time until both faces are covered; without it
        // the union might not contain its own inputs.
        u.halfExtents[i] = max - u.center[i];
        while (u.center[i] + u.halfExtents[i] < max || u.center[i] - u.halfExtents[i] > min)
            u.halfExtents[i] = std::nextafter(u.halfExtents[i], INFINITY);
    }
    const glm::vec3 e = u.halfExtents * 2.0f;
    // The order of the factors counts, as float products round differently when regrouped and the
    // results are compared by bits.
    u.volume = e.x * e.y * e.z;
    u.area = 2.0f * (e.x * e.y + e.y * e.z + e.z * e.x);
    return u;
}

TEST(AABBUnion, UnionsAndOverlapsKeepTheRuleToTheBit)
{
    // Boxes of every size, some sharing faces, some with signed zeros, so that rounding widens
    // many of the unions.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.5f, 1.0f);
    std::uniform_int_distribution<int> exponent(-6, 6), sign(0, 1);
    // Gives magnitudes from 1/128 to 64 with either sign. Drawing the exponent separately makes
    // tiny and large boxes meet often, which is where rounding shows.
    auto value = [&] { return std::ldexp(sign(random) ? unit(random) : -unit(random), exponent(random)); };
    for (int i = 0; i < 100000; ++i)
    {
        AABB a, b;
        a.center = {value(), value(), value()};
        a.halfExtents = glm::abs(glm::vec3(value(), value(), value()));
        // Every third b is moved by a's full width along x. When i is also a multiple of 5 the
        // extents are equal too, so the two boxes touch face to face, up to rounding.
        b.center = i % 3 == 0 ? a.center + glm::vec3(2.0f * a.halfExtents.x, -0.0f, 0.0f)
                              : glm::vec3(value(), value(), value());
        b.halfExtents = i % 5 == 0 ? a.halfExtents : glm::abs(glm::vec3(value(), value(), value()));
        const AABB expected = ReferenceUnion(a, b);
        ASSERT_TRUE(AABB::Union(a, b).SameBits(expected)) << i;
        // UnionVolume has to agree with the full union to the bit, so that either may stand in for
        // the other.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(AABB::UnionVolume(a, b)),
                  std::bit_cast<std::uint32_t>(expected.volume))
            << i;

        bool overlaps = true;
        for (int k = 0; k < 3; ++k)
            overlaps = overlaps && std::abs(a.center[k] - b.center[k]) <= a.halfExtents[k] + b.halfExtents[k];
        ASSERT_EQ(overlaps, a.Overlaps(b)) << i;
    }
}

TEST(AABBUnion, FarFromTheOriginASmallBoxWidensToTheFirstFloatThatHolds)
{
    // Two flat boxes a float step apart at x = 1e6: the union's centre rounds onto one of them,
    // leaving a half extent of 0 that must grow to about half a step of the centre, some billion
    // floats further up.
    AABB a, b;
    a.center = {1000000.0625f, 2.0f, 7.0f};
    a.halfExtents = {0.0f, 0.5f, 0.5f};
    b.center = {1000000.125f, 2.25f, 7.0f};
    b.halfExtents = {0.0f, 0.5f, 0.25f};
    // Floats near 1e6 are 0.0625 apart. Along x the sum 2000000.1875 rounds to 2000000.25, so the
    // centre lands on b's 1000000.125 and the plain half extent is 0. Only an extent just above
    // 0.03125 makes centre - h round down to a's 1000000.0625.
    const AABB u = AABB::Union(a, b);
    int widened = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float min = std::min(a.center[i] - a.halfExtents[i], b.center[i] - b.halfExtents[i]);
        const float max = std::max(a.center[i] + a.halfExtents[i], b.center[i] + b.halfExtents[i]);
        auto holds = [&](float h) { return u.center[i] + h >= max && u.center[i] - h <= min; };
        const float unwidened = max - u.center[i];
        EXPECT_TRUE(holds(u.halfExtents[i])) << i;
        if (u.halfExtents[i] != unwidened)
        {
            ++widened;
            EXPECT_GT(u.halfExtents[i], unwidened) << i;
            // The next smaller float must fail, which proves that the extent is the smallest one
            // that holds and not merely large enough.
            EXPECT_FALSE(holds(std::nextafter(u.halfExtents[i], 0.0f))) << i;
        }
    }
    // Without a widened axis the checks inside the if would never have run.
    EXPECT_GT(widened, 0);
}

TEST(AABBUnion, WidensByTheSameStepsAsTheLibrary)
{
    // Unions widen their extents one float at a time; the inline step must be nextafter's.
    const float values[] = {0.0f,   -0.0f,   1.0f,    -1.0f,    0.3f,     -2.5e-39f,
                            1e-45f, -1e-45f, FLT_MAX, -FLT_MAX, -INFINITY};
    // The values cover the places where a step up is special: both zeros go to the smallest
    // positive float, negative numbers move towards zero, -1e-45 becomes -0, FLT_MAX becomes
    // infinity and -INFINITY becomes -FLT_MAX.
    for (float x : values)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::nextafter(x, INFINITY)),
                  std::bit_cast<std::uint32_t>(NextUp(x)))
            << x;
    EXPECT_EQ(NextUp(INFINITY), INFINITY);
    // Checked with isnan, because a NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(NextUp(NAN)));
}
} // namespace
