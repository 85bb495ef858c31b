// The soft-body exports: creation needs an initialised world, the node functions act on the node
// pool, and the islands, not built yet, answer null, zero and false with their switches off.

#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

using Fractyl::FEMManager;

TEST(SoftBodyExports, CreateNothingWithoutAnInitialisedWorld)
{
    Testing::ScratchDir dir;
    dir.Write("cloth.xml", SoftBodyTesting::ClothXml(3, 3, 1.0f));
    MeshFixtures::Save(MeshFixtures::CubeOfFive(), (dir.Path() / "cube.vol").string());
    EXPECT_EQ(nullptr, CreateFractylFEM("cube.vol", "rubber"));
    EXPECT_EQ(nullptr, CreateFractylCloth("cloth.xml", glm::vec3(0)));
    CreateFractylPhysics();
    EXPECT_EQ(nullptr, CreateFractylFEM("cube.vol", "rubber"));
    EXPECT_EQ(nullptr, CreateFractylCloth("cloth.xml", glm::vec3(0)));
    ToggleNodeFixing(0);
    ApplyForceToNode(0, glm::vec3(1));
    DestroyFractylPhysics();
}

class SoftBodyExportTest : public SoftBodyTesting::SoftBodyTest
{
};

TEST_F(SoftBodyExportTest, NodeFunctionsActOnTheNodePool)
{
    Fractyl::FEMNodePool& pool = *FEMManager::NodePool();
    const int node = pool.Allocate();
    ToggleNodeFixing(node);
    EXPECT_TRUE(pool[node].fixed);
    ToggleNodeFixing(node);
    EXPECT_FALSE(pool[node].fixed);
    ApplyForceToNode(node, {1, 2, 3});
    ApplyForceToNode(node, {1, 2, 3});
    EXPECT_EQ(glm::vec3(2, 4, 6), pool[node].forceAccumulator);
    // Outside the pool nothing happens.
    for (int outside : {-1, pool.Capacity(), 1 << 30})
    {
        ToggleNodeFixing(outside);
        ApplyForceToNode(outside, {1, 1, 1});
    }
    EXPECT_EQ(150, pool.Capacity());
}

TEST_F(SoftBodyExportTest, IslandsAnswerAsNotBuilt)
{
    MeshFixtures::Save(MeshFixtures::CubeOfFive(), (m_dir.Path() / "cube.vol").string());
    EXPECT_EQ(nullptr, CreateFractylFemIsland("cube.vol", "rubber", glm::vec3(0)));
    int count = 5;
    EXPECT_EQ(nullptr, GetFemIslandSurfaceNormals(count));
    EXPECT_EQ(0, count);
    count = 5;
    EXPECT_EQ(nullptr, GetFemIslandSurfacePoints(count));
    EXPECT_EQ(0, count);
    count = 5;
    EXPECT_EQ(nullptr, GetFemIslandTextureCoords(count));
    EXPECT_EQ(0, count);
    ToggleFemIslandStiffnessWarp();
    ToggleFEMFracture();
    ToggleFEMPlasticity();
    ToggleFractureStiffnessWarp();
    EXPECT_FALSE(GetGlobalStiffnessWarp());
    EXPECT_FALSE(GetFEMFracture());
    EXPECT_FALSE(GetFEMPlasticity());
    EXPECT_FALSE(GetFractureStiffnessWarp());
}
