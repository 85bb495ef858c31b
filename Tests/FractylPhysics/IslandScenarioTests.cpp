// Fracturing islands in a stepping world, through the exports: free fall to the terminal speed,
// and a mesh that nglib makes from an STL file pulled apart, which cracks only with fracture on.

#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

#include <filesystem>

using namespace SoftBodyTesting;

namespace
{
class IslandScenarioTest : public SoftBodyTest
{
protected:
    static float MeanHeight()
    {
        int count = 0;
        const glm::vec3* points = GetFemIslandSurfacePoints(count);
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += points[i].z;
        return count > 0 ? sum / static_cast<float>(count) : 0.0f;
    }
    static int PointCount()
    {
        int count = 0;
        GetFemIslandSurfacePoints(count);
        return count;
    }

    /// nglib's mesh of an STL example of brittle rubber, pulled apart along x by opposite forces
    /// on its two halves for 30 steps; the surface's point count after each step.
    std::vector<int> PullApart(bool fracture)
    {
        const std::string stl = "/usr/share/doc/netgen/examples/part1.stl";
        EXPECT_TRUE(std::filesystem::exists(stl)) << stl << " comes with Debian's netgen-doc";
        EXPECT_TRUE(MeshFixtures::MeshStl(stl, 100.0, (m_dir.Path() / "part1.vol").string()));
        if (fracture)
            ToggleFEMFracture();
        EXPECT_EQ(fracture, GetFEMFracture());
        EXPECT_NE(nullptr, CreateFractylFemIsland("part1.vol", "brittle", glm::vec3(0, 0, 0)));

        // The island's nodes are the first of the pool, in the mesh's point order.
        const Fractyl::FEMNodePool& pool = *Fractyl::FEMManager::NodePool();
        const int nodes = pool.Count();
        std::vector<glm::vec3> pulls;
        for (int n = 0; n < nodes; ++n)
            pulls.push_back(glm::vec3(pool[n].position.x < 0.0f ? -1000.0f : 1000.0f, 0, 0));
        std::vector<int> counts{PointCount()};
        for (int step = 0; step < 30; ++step)
        {
            for (int n = 0; n < nodes; ++n)
                ApplyForceToNode(n, pulls[n]);
            Steps(1);
            counts.push_back(PointCount());
        }
        return counts;
    }
};

TEST_F(IslandScenarioTest, AFallingIslandReachesItsTerminalSpeed)
{
    // Damping of 0.7 per second against gravity: v = 9.8 (1 + 0.7 dt) / 0.7 = 14.0817 per second.
    MeshFixtures::Save(MeshFixtures::CubeOfFive(), (m_dir.Path() / "cube.vol").string());
    ASSERT_NE(nullptr, CreateFractylFemIsland("cube.vol", "rubber", glm::vec3(0, 0, 200)));
    EXPECT_NEAR(200.0f, MeanHeight(), 1e-4f);
    Steps(1200);
    const float before = MeanHeight();
    Steps(1);
    EXPECT_NEAR(0.11735f, before - MeanHeight(), 0.0005f);
}

TEST_F(IslandScenarioTest, PulledApartWithFractureTheSurfaceGrowsByCrackFaces)
{
    const std::vector<int> counts = PullApart(true);
    ASSERT_GT(counts.front(), 0);
    EXPECT_GT(counts.back(), counts.front());
    for (std::size_t step = 1; step < counts.size(); ++step)
    {
        EXPECT_GE(counts[step], counts[step - 1]) << step;
        EXPECT_EQ(0, (counts[step] - counts[step - 1]) % 6) << step;
    }
    int count = 0;
    const glm::vec2* coords = GetFemIslandTextureCoords(count);
    ASSERT_EQ(counts.back(), count);
    for (int i = counts.front(); i < count; ++i)
        ASSERT_EQ(glm::vec2(0.0f), coords[i]) << i;
}

TEST_F(IslandScenarioTest, PulledApartWithoutFractureTheSurfaceNeverChanges)
{
    const std::vector<int> counts = PullApart(false);
    ASSERT_GT(counts.front(), 0);
    for (int count : counts)
        EXPECT_EQ(counts.front(), count);
    ASSERT_EQ(1u, Fractyl::FEMManager::IslandSet()->Islands().size());
}
} // namespace
