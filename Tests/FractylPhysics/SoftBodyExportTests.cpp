// Without cloth and finite-element systems their exports answer null, zero and false, and
// their switches stay off, before and after Init.

#include "Tests/FractylPhysics/StepTestSupport.h"

TEST(SoftBodyExports, AnswerAsAWorldWithoutSoftBodies)
{
    Testing::ScratchDir dir;
    for (bool initialised : {false, true})
    {
        SCOPED_TRACE(initialised);
        IFtPhysics* world = CreateFractylPhysics();
        if (initialised)
            world->Init();
        EXPECT_EQ(nullptr, CreateFractylFEM("mesh.vol", "steel"));
        EXPECT_EQ(nullptr, CreateFractylCloth("cloth.xml", glm::vec3(1, 2, 3)));
        EXPECT_EQ(nullptr, CreateFractylFemIsland("mesh.vol", "steel", glm::vec3(0)));
        int count = 5;
        EXPECT_EQ(nullptr, GetFemIslandSurfaceNormals(count));
        EXPECT_EQ(0, count);
        count = 5;
        EXPECT_EQ(nullptr, GetFemIslandSurfacePoints(count));
        EXPECT_EQ(0, count);
        count = 5;
        EXPECT_EQ(nullptr, GetFemIslandTextureCoords(count));
        EXPECT_EQ(0, count);
        ToggleNodeFixing(0);
        ApplyForceToNode(3, glm::vec3(1));
        ToggleFemIslandStiffnessWarp();
        ToggleFEMFracture();
        ToggleFEMPlasticity();
        ToggleFractureStiffnessWarp();
        EXPECT_FALSE(GetGlobalStiffnessWarp());
        EXPECT_FALSE(GetFEMFracture());
        EXPECT_FALSE(GetFEMPlasticity());
        EXPECT_FALSE(GetFractureStiffnessWarp());
        // Only the debug drawer is a system.
        EXPECT_EQ(initialised ? 1u : 0u, static_cast<Fractyl::FtPhysics*>(world)->systems.size());
        DestroyFractylPhysics();
    }
}
