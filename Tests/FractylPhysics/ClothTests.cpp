// Cloth: the grid a build makes, pinning, wind, a long hang that must keep its links near their
// rest length, and the sizes and settings a build must survive.

#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

#include <utility>
#include <vector>

using namespace SoftBodyTesting;
using Fractyl::ClothConstraint;
using Fractyl::SoftConstraintCloth;

namespace
{
using Pair = std::pair<unsigned, unsigned>;

// Keeps the build order and which end is particleA, so comparing the result with a list catches a
// reordered or flipped link as well as a missing one.
std::vector<Pair> Pairs(const SoftConstraintCloth& cloth)
{
    std::vector<Pair> pairs;
    for (const ClothConstraint& c : cloth.Constraints())
        pairs.emplace_back(c.particleA, c.particleB);
    return pairs;
}

/// The largest |length / rest length - 1| over the cloth's links.
float WorstStretch(const SoftConstraintCloth& cloth)
{
    float worst = 0.0f;
    for (const ClothConstraint& c : cloth.Constraints())
    {
        const float length =
            glm::length(cloth.Particles()[c.particleB].position - cloth.Particles()[c.particleA].position);
        // Compression counts like extension: a link of 0.09 at rest length 0.1 gives 0.1. A NaN
        // length is dropped, because std::max keeps worst when the comparison with NaN is false,
        // so callers need their own check for finite positions.
        worst = std::max(worst, std::abs(length / c.restLength - 1.0f));
    }
    return worst;
}

class ClothTest : public SoftBodyTest
{
};

// One expected build of a square cloth with size particles a side, hence 2 * (size - 1)^2
// triangles and three indices for each.
struct GridCase
{
    int size;
    int triangles;
    std::vector<Pair> pairs; ///< in build order: bend, structural, shear
    std::vector<unsigned> triangleIndices;
};

TEST_F(ClothTest, BuildsTheGridItsSettingsDescribe)
{
    // Particle numbers are row * size + column, so in the 3 by 3 grid {0, 6} runs down column 0
    // and {0, 4} is a diagonal. Bend links skip one particle, which is why the 2 by 2 grid has
    // none. A cell splits into two triangles: the first, with corners 0, 1, 3 and 4, gives 0, 3, 1
    // and 1, 3, 4.
    const GridCase cases[] = {
        {3,
         8,
         {// bend, then bend of the last column
          {0, 6}, {0, 2}, {2, 8},
          // structural, then structural of the last column
          {0, 3}, {0, 1}, {1, 4}, {1, 2}, {3, 6}, {3, 4}, {4, 7}, {4, 5}, {2, 5}, {5, 8},
          // shear, then shear of the edge columns
          {1, 5}, {1, 3}, {4, 8}, {4, 6}, {0, 4}, {2, 4}, {3, 7}, {5, 7}},
         {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8}},
        {2, 2, {{0, 2}, {0, 1}, {1, 3}, {0, 3}, {1, 2}}, {0, 2, 1, 1, 2, 3}},
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.size);
        SoftConstraintCloth* cloth = MakeCloth(c.size, c.size, 1.0f);
        ASSERT_NE(nullptr, cloth);

        int count = 0;
        const glm::vec3* positions = cloth->GetPositions(count);
        ASSERT_EQ(c.size * c.size, count);
        // At spacing 1 the first particle sits at x = -(size - 2) / 2 and z = (size - 2) / 2, so
        // at -0.5 and 0.5 for size 3 and at 0 for size 2. Columns run along +x and rows along -z,
        // which puts particle 8 (row 2, column 2) at (1.5, 0, -1.5).
        if (c.size == 3)
        {
            EXPECT_TRUE(StepTesting::PhysicsNear({-0.5f, 0.0f, 0.5f}, positions[0]));
            EXPECT_TRUE(StepTesting::PhysicsNear({1.5f, 0.0f, -1.5f}, positions[8]));
        }
        else
        {
            EXPECT_TRUE(StepTesting::PhysicsNear({0.0f, 0.0f, 0.0f}, positions[0]));
        }

        int triangles = 0;
        const unsigned* indices = cloth->GetIndices(triangles);
        ASSERT_EQ(c.triangles, triangles);
        // GetIndices reports triangles, not indices, so the array is three times as long as its
        // count.
        EXPECT_EQ(c.triangleIndices, std::vector<unsigned>(indices, indices + 3 * triangles));
        EXPECT_EQ(c.pairs, Pairs(*cloth));

        // Each group's rest length and share of the frequency.
        for (const ClothConstraint& k : cloth->Constraints())
        {
            const glm::vec3 d = cloth->Particles()[k.particleB].position - cloth->Particles()[k.particleA].position;
            EXPECT_FLOAT_EQ(glm::length(d), k.restLength);
            // The rest length tells the group: 1 is structural, 2 is bend and the diagonal of
            // about 1.414 is shear, giving frequencies of 30, 0.6 and 12. The exact comparisons
            // hold only for a spacing of 1.
            const float share = k.restLength == 1.0f ? 1.0f : k.restLength == 2.0f ? 0.02f : 0.4f;
            EXPECT_FLOAT_EQ(30.0f * share, k.frequency);
            EXPECT_FLOAT_EQ(0.5f, k.dampingRatio);
        }

        const glm::vec2* uv = cloth->GetTextureCoords(count);
        ASSERT_EQ(c.size * c.size, count);
        const float last = static_cast<float>(c.size - 1);
        for (int i = 0; i < c.size; ++i)
            for (int j = 0; j < c.size; ++j)
            {
                EXPECT_EQ(glm::vec2(j / last, i / last), uv[i * c.size + j]);
                const auto& p = cloth->Particles()[i * c.size + j];
                // The build pins column 0, and a pinned particle carries mass 0.
                EXPECT_EQ(j == 0, p.fixed) << i << ", " << j;
                EXPECT_EQ(j == 0 ? 0.0f : cloth->ParticleMass(), p.mass);
            }
        cloth->GetNormals(count);
        EXPECT_EQ(c.size * c.size, count);
    }
}

TEST_F(ClothTest, ParticleMassFollowsSpacingAndDensity)
{
    // Twice the spacing gives twice the mass, not four times as an area would.
    EXPECT_NEAR(0.254f, MakeCloth(4, 4, 0.1f)->ParticleMass(), 1e-6f);
    EXPECT_NEAR(0.508f, MakeCloth(4, 4, 0.2f)->ParticleMass(), 1e-6f);
    EXPECT_NEAR(0.0254f, MakeCloth(4, 4, 0.1f, glm::vec3(0.0f), "100000")->ParticleMass(), 1e-7f);
}

TEST_F(ClothTest, APinnedParticleNeverMovesAndFallsOnceFreed)
{
    SoftConstraintCloth* cloth = MakeCloth(4, 4, 0.1f, {0, 0, 2});
    const glm::vec3 pinned = cloth->Particles()[4].position; // row 1, column 0
    const glm::vec3 corner = cloth->Particles()[3].position;  // row 0, column 3
    // Toggling flips the state: this call pins a corner that starts free, and the same call
    // further down frees it.
    cloth->ToggleParticleFixing(0, 3);
    Steps(120);
    EXPECT_EQ(pinned, cloth->Particles()[4].position);
    EXPECT_EQ(corner, cloth->Particles()[3].position);
    EXPECT_EQ(0.0f, cloth->Particles()[3].inverseMass);

    // Freed, with mass and all, the whole cloth falls.
    cloth->ToggleParticleFixing(0, 3);
    for (int row = 0; row < 4; ++row)
        cloth->ToggleParticleFixing(row, 0);
    // Pinned particles had mass 0, so freeing has to restore both the mass and its inverse, for
    // the corner as well as for the column pinned by the build.
    for (const auto& p : cloth->Particles())
    {
        EXPECT_EQ(cloth->ParticleMass(), p.mass);
        EXPECT_EQ(1.0f / cloth->ParticleMass(), p.inverseMass);
    }
    Steps(120);
    EXPECT_LT(cloth->Particles()[3].position.z, corner.z - 0.3f);
    EXPECT_LT(cloth->Particles()[4].position.z, pinned.z - 0.3f);
}

TEST_F(ClothTest, WindActsFromTheSecondStepOnAlongTheNormals)
{
    World().gravity = glm::vec3(0.0f);
    SoftConstraintCloth* cloth = MakeCloth(3, 3, 1.0f);
    const std::vector<Fractyl::ClothParticle> start = cloth->Particles();
    Steps(1);
    int count = 0;
    const glm::vec3* normals = cloth->GetNormals(count);
    // The first step moves nothing but leaves unit normals behind, and the wind of the second step
    // acts along them. Their sign is left open, hence the absolute value.
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(start[i].position, cloth->Particles()[i].position) << i;
        EXPECT_NEAR(1.0f, std::abs(normals[i].y), 1e-6f) << i; // the cloth lies in the x-z plane
    }
    Steps(1);
    // Particle 8 is the free corner in row 2, column 2; one from the pinned column 0 could not
    // show the wind.
    EXPECT_GT(glm::length(cloth->Particles()[8].velocity), 0.0f);
    EXPECT_NE(start[8].position, cloth->Particles()[8].position);
}

TEST_F(ClothTest, AHangingClothKeepsItsLinksNearTheirRestLength)
{
    SoftConstraintCloth* cloth = MakeCloth(10, 10, 0.1f, {0, 0, 2});
    const float top = cloth->Particles()[9].position.z;
    float worst = 0.0f;
    for (int second = 0; second < 10; ++second)
    {
        Steps(120);
        // Sampled after each 120 steps, so a brief peak between samples goes unseen. The limit of
        // 0.5 below admits lengths from half to one and a half times the rest length.
        worst = std::max(worst, WorstStretch(*cloth));
    }
    EXPECT_LT(worst, 0.5f);
    // Needed beside the stretch limit, because WorstStretch passes over NaN.
    for (const auto& p : cloth->Particles())
        ASSERT_TRUE(Finite(p.position));
    // It hangs: the free top corner has swung down.
    EXPECT_LT(cloth->Particles()[9].position.z, top - 0.3f);
}

TEST_F(ClothTest, WithoutDensityEveryParticleStays)
{
    SoftConstraintCloth* cloth = MakeCloth(4, 4, 0.1f, glm::vec3(0.0f), nullptr);
    EXPECT_EQ(0.0f, cloth->ParticleMass());
    const std::vector<Fractyl::ClothParticle> start = cloth->Particles();
    // Gravity stays on here, so the free columns too must hold their exact positions for want of
    // mass.
    Steps(60);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(start[i].position, cloth->Particles()[i].position) << i;
}

TEST_F(ClothTest, SettingsWaitForTheNextBuild)
{
    SoftConstraintCloth* cloth = MakeCloth(3, 3, 1.0f);
    cloth->SetSize(5, 4, 0.5f);
    int count = 0;
    cloth->GetPositions(count);
    EXPECT_EQ(9, count);
    cloth->SetPosition({1, 2, 3}); // lays out the grid as built
    // The built 3 by 3 grid starts at x = 1 - 0.5; the pending 5 by 4 grid at spacing 0.5 would
    // start at 0.25.
    EXPECT_TRUE(StepTesting::PhysicsNear({0.5f, 2.0f, 3.5f}, cloth->GetPositions(count)[0]));
    Steps(2);

    cloth->Build();
    EXPECT_EQ(1, Fractyl::ClothManager::Current()->Cloths().count);
    // The comma makes the call fill count before count is compared. Five columns by four rows give
    // 20 particles and 2 * 4 * 3 = 24 triangles.
    EXPECT_EQ(20, (cloth->GetPositions(count), count));
    EXPECT_EQ(20, (cloth->GetTextureCoords(count), count));
    EXPECT_EQ(24, (cloth->GetIndices(count), count));
    EXPECT_TRUE(StepTesting::PhysicsNear({0.25f, 2.0f, 3.5f}, cloth->GetPositions(count)[0]));
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(cloth->Particles()[row * 5].fixed);
    Steps(2);
}

TEST_F(ClothTest, DegenerateGridsBuildSafely)
{
    // Narrower than two particles: nothing at all.
    for (const auto& [w, h] : {std::pair{1, 5}, {5, 1}, {0, 0}, {-3, 4}})
    {
        SoftConstraintCloth* cloth = MakeCloth(w, h, 0.1f);
        // Starts at -1 so that the 0 has to come from the call.
        int count = -1;
        EXPECT_EQ(0, (cloth->GetPositions(count), count));
        EXPECT_EQ(0, (cloth->GetIndices(count), count));
        EXPECT_TRUE(cloth->Constraints().empty());
        cloth->ToggleParticleFixing(0, 0);
    }

    // Spacing 0: every particle in one place; no constraint pulls and every normal is zero.
    SoftConstraintCloth* flat = MakeCloth(3, 3, 0.0f);
    Steps(3);
    int count = 0;
    const glm::vec3* normals = flat->GetNormals(count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_TRUE(Finite(flat->Particles()[i].position));
        // Normalising a zero vector would give NaN, so these normals have to stay exactly zero.
        EXPECT_EQ(glm::vec3(0.0f), normals[i]);
    }

    // Outside the grid nothing is pinned or freed.
    SoftConstraintCloth* cloth = MakeCloth(3, 3, 1.0f);
    // {0, 3} maps to index 0 * 3 + 3 = 3, a real pinned particle in row 1, so a check on the index
    // alone would free it. Row and column each need their own range check.
    for (const auto& [row, column] : {std::pair{-1, 0}, {3, 0}, {0, 3}, {0, -1}, {100, 100}})
        cloth->ToggleParticleFixing(row, column);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i % 3 == 0, cloth->Particles()[i].fixed);
    Steps(3);
}

TEST_F(ClothTest, AnUnreadableFileBuildsAnEmptyClothAndIsLogged)
{
    m_dir.Write("broken.xml", "<Cloths><Cloth>");
    IFtCloth* cloth = CreateFractylCloth("broken.xml", glm::vec3(0.0f));
    // A bad file still gives a cloth object; the null result belongs to a world that is not ready,
    // as in the next test.
    ASSERT_NE(nullptr, cloth);
    int count = -1;
    EXPECT_EQ(0, (cloth->GetPositions(count), count));
    IFtCloth* missing = CreateFractylCloth("missing.xml", glm::vec3(0.0f));
    ASSERT_NE(nullptr, missing);
    Steps(2);
    const std::string log = LogAfterDestroy();
    EXPECT_NE(std::string::npos, log.find("\"broken.xml\"")) << log;
    EXPECT_NE(std::string::npos, log.find("\"missing.xml\"")) << log;
}

TEST_F(ClothTest, ClothsNeedAnInitialisedWorld)
{
    DestroyFractylPhysics();
    EXPECT_EQ(nullptr, Fractyl::ClothManager::Current());
    m_dir.Write("cloth.xml", ClothXml(3, 3, 1.0f));
    EXPECT_EQ(nullptr, CreateFractylCloth("cloth.xml", glm::vec3(0.0f)));
    m_world = CreateFractylPhysics();
    // Creating the world again is not enough: until it is initialised, a cloth is still refused.
    EXPECT_EQ(nullptr, CreateFractylCloth("cloth.xml", glm::vec3(0.0f)));
}
} // namespace
