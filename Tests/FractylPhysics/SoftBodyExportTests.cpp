// The soft-body exports: creation needs an initialised world, the node functions act on the nodes
// of the pool in use, the island surface is empty before any island, and the island switches start
// as the island set holds them and flip.

#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

using Fractyl::FEMManager;

// Drives the exported soft-body functions through three stages: no world, a world created but not
// initialised, and the fixture's initialised world. The exports take no world argument, so each
// result depends on the global world at the time of the call. The fixture tests then check node
// indices, the outputs of the surface getters and the island switches, reading the node pool
// directly to see what an export changed.
TEST(SoftBodyExports, CreateNothingWithoutAnInitialisedWorld)
{
    Testing::ScratchDir dir;
    dir.Write("cloth.xml", SoftBodyTesting::ClothXml(3, 3, 1.0f));
    MeshFixtures::Save(MeshFixtures::CubeOfFive(), (dir.Path() / "cube.vol").string());
    for (bool world : {false, true})
    {
        SCOPED_TRACE(world);
        if (world)
            CreateFractylPhysics();
        EXPECT_EQ(nullptr, CreateFractylFEM("cube.vol", "rubber"));
        EXPECT_EQ(nullptr, CreateFractylCloth("cloth.xml", glm::vec3(0)));
        EXPECT_EQ(nullptr, CreateFractylFemIsland("cube.vol", "rubber", glm::vec3(0)));
        // Fracture would read true if this toggle had reached an island set, so the false below
        // shows that it did nothing.
        ToggleFEMFracture();
        EXPECT_FALSE(GetFEMFracture());
    }
    // These return nothing to compare; they only have to come back with the world still
    // uninitialised.
    ToggleNodeFixing(0);
    ApplyForceToNode(0, glm::vec3(1));
    DestroyFractylPhysics();
}

class SoftBodyExportTest : public SoftBodyTesting::SoftBodyTest
{
};

TEST_F(SoftBodyExportTest, NodeFunctionsActOnNodesInUseOnly)
{
    // A reference, so the checks below read the same nodes that the exports write.
    Fractyl::FEMNodePool& pool = *FEMManager::NodePool();
    const int node = pool.Allocate();
    const int freed = pool.Allocate();
    pool.Free(freed);
    ToggleNodeFixing(node);
    EXPECT_TRUE(pool[node].fixed);
    ToggleNodeFixing(node);
    EXPECT_FALSE(pool[node].fixed);
    // Forces add up rather than replace each other: (1, 2, 3) twice gives (2, 4, 6).
    ApplyForceToNode(node, {1, 2, 3});
    ApplyForceToNode(node, {1, 2, 3});
    EXPECT_EQ(glm::vec3(2, 4, 6), pool[node].forceAccumulator);

    // Outside the pool, a freed node and one never handed out are left alone.
    for (int other : {-1, freed, 7, pool.Capacity(), 1 << 30})
    {
        SCOPED_TRACE(other);
        ToggleNodeFixing(other);
        ApplyForceToNode(other, {1, 1, 1});
        // Indices such as -1 have no slot to read, so only those the pool contains are inspected.
        if (pool.Contains(other))
        {
            EXPECT_FALSE(pool[other].fixed);
            EXPECT_EQ(glm::vec3(0), pool[other].forceAccumulator);
        }
    }
    // Indices at and beyond the capacity must not have made the pool grow.
    EXPECT_EQ(150, pool.Capacity());
}

TEST_F(SoftBodyExportTest, BeforeAnyIslandTheSurfaceIsEmpty)
{
    // Starts nonzero, so that a zero afterwards proves the getter wrote the count. It is set again
    // before each call for the same reason.
    int count = 5;
    EXPECT_EQ(nullptr, GetFemIslandSurfaceNormals(count));
    EXPECT_EQ(0, count);
    count = 5;
    EXPECT_EQ(nullptr, GetFemIslandSurfacePoints(count));
    EXPECT_EQ(0, count);
    count = 5;
    EXPECT_EQ(nullptr, GetFemIslandTextureCoords(count));
    EXPECT_EQ(0, count);
}

// One row of the table below: an exported toggle paired with the getter that must reflect it.
struct IslandSwitch
{
    const char* name;
    void (*toggle)();
    bool (*get)();
    bool initially;
};

TEST_F(SoftBodyExportTest, TheIslandSwitchesStartAsSetAndFlip)
{
    const IslandSwitch switches[] = {
        {"global stiffness warp", ToggleFemIslandStiffnessWarp, GetGlobalStiffnessWarp, true},
        {"fracture", ToggleFEMFracture, GetFEMFracture, false},
        {"plasticity", ToggleFEMPlasticity, GetFEMPlasticity, true},
        {"fracture stiffness warp", ToggleFractureStiffnessWarp, GetFractureStiffnessWarp, true},
    };
    for (const IslandSwitch& s : switches)
    {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.initially, s.get());
        s.toggle();
        EXPECT_EQ(!s.initially, s.get());
        // The others stay as they are.
        for (const IslandSwitch& other : switches)
            EXPECT_EQ(&other == &s ? !other.initially : other.initially, other.get()) << other.name;
        // Flipping back restores the starting state, which the check of the other switches relies
        // on in the next pass.
        s.toggle();
        EXPECT_EQ(s.initially, s.get());
    }
}
