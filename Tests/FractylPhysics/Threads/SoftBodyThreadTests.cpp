// Threaded steps run the cloth and finite-element phases beside the rigid-body ones: a world
// with both, and falling boxes, ends bit for bit where it ends when stepped on one thread; so
// does a world whose island cracks and lands among boxes while its fragments join the world.
// Also runs under ThreadSanitizer.

#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

#include <cstring>
#include <vector>

using namespace SoftBodyTesting;

namespace
{
class SoftBodyThreadTest : public SoftBodyTest
{
protected:
    /// Positions of the cloth's particles, the body's nodes and the boxes after the steps.
    std::vector<glm::vec3> Run(int threads, int steps)
    {
        m_world->SetThreadCount(threads);
        Ground();
        std::vector<RigidBody*> boxes;
        for (int i = 0; i < 8; ++i)
            boxes.push_back(Body(Make("box", {0.5f, 0.5f, 0.5f}, {i * 1.2f - 4.0f, 3.0f, 1.0f + 0.3f * i})));
        Fractyl::SoftConstraintCloth* cloth = MakeCloth(10, 10, 0.1f, {0, 0, 3});
        Fractyl::FEM* body = MakeBody(MeshFixtures::Beam(4, 1, 1, 0.25f), "rubber");
        body->SetPosition({0, -3, 5});
        body->ToggleNodeFixing(0);
        Steps(steps);

        std::vector<glm::vec3> positions;
        for (const Fractyl::ClothParticle& p : cloth->Particles())
            positions.push_back(p.position);
        for (const Fractyl::FEMBodyNode& n : body->Nodes())
            positions.push_back(n.position);
        for (const RigidBody* b : boxes)
            positions.push_back(b->position);
        return positions;
    }

    /// An island of brittle rubber pulled apart as it falls onto the ground among boxes: the
    /// positions of its nodes and the boxes, then the surface's point count.
    std::vector<glm::vec3> RunIsland(int threads, int steps)
    {
        m_world->SetThreadCount(threads);
        if (!GetFEMFracture())
            ToggleFEMFracture();
        Ground();
        std::vector<RigidBody*> boxes;
        for (int i = 0; i < 6; ++i)
            boxes.push_back(Body(Make("box", {0.2f, 0.2f, 0.2f}, {i * 0.5f - 1.0f, 0.1f, 0.6f + 0.4f * i})));
        MeshFixtures::Save(MeshFixtures::Beam(6, 2, 1, 0.25f), (m_dir.Path() / "bar.vol").string());
        EXPECT_NE(nullptr, CreateFractylFemIsland("bar.vol", "brittle", {0, 0, 0.4f}));
        const Fractyl::FEMNodePool& pool = *Fractyl::FEMManager::NodePool();
        const int nodes = pool.Count();
        for (int step = 0; step < steps; ++step)
        {
            for (int n = 0; n < nodes; ++n)
                ApplyForceToNode(n, {pool[n].position.x < 0.0f ? -40.0f : 40.0f, 0, 0});
            Steps(1);
        }

        std::vector<glm::vec3> positions;
        for (std::int32_t n = pool.Head(); n != -1; n = pool[n].next)
            positions.push_back(pool[n].position);
        for (const RigidBody* b : boxes)
            positions.push_back(b->position);
        int points = 0;
        GetFemIslandSurfacePoints(points);
        positions.push_back(glm::vec3(static_cast<float>(points)));
        return positions;
    }
};

TEST_F(SoftBodyThreadTest, ClothAndBodiesEndTheSameThreadedAsSequential)
{
    const std::vector<glm::vec3> sequential = Run(1, 240);
    ASSERT_EQ(nullptr, World().threadPool);

    Rebuild();
    const std::vector<glm::vec3> threaded = Run(4, 240);
    ASSERT_NE(nullptr, World().threadPool);

    ASSERT_EQ(sequential.size(), threaded.size());
    for (std::size_t i = 0; i < sequential.size(); ++i)
        ASSERT_EQ(0, std::memcmp(&sequential[i], &threaded[i], sizeof(glm::vec3))) << "position " << i;
    // The phases really ran: the cloth's free corner swung down, the body hangs from its pinned
    // node, and the last box fell.
    EXPECT_LT(sequential[9].z, 3.39f);
    EXPECT_LT(sequential[101].z, 4.9f);
    EXPECT_LT(sequential.back().z, 2.5f);
}

TEST_F(SoftBodyThreadTest, ACrackingIslandEndsTheSameThreadedAsSequential)
{
    const std::vector<glm::vec3> sequential = RunIsland(1, 120);
    ASSERT_EQ(nullptr, World().threadPool);
    const int fragments = World().fragmentBodies.count;

    Rebuild();
    const std::vector<glm::vec3> threaded = RunIsland(4, 120);
    ASSERT_NE(nullptr, World().threadPool);
    EXPECT_EQ(fragments, World().fragmentBodies.count);

    ASSERT_EQ(sequential.size(), threaded.size());
    for (std::size_t i = 0; i < sequential.size(); ++i)
        ASSERT_EQ(0, std::memcmp(&sequential[i], &threaded[i], sizeof(glm::vec3))) << "position " << i;
    // It cracked: the bar has more nodes and more surface than its mesh.
    const MeshFixtures::Mesh bar = MeshFixtures::Beam(6, 2, 1, 0.25f);
    EXPECT_GT(sequential.size(), bar.points.size() + 6 + 1);
    EXPECT_GT(sequential.back().x, static_cast<float>(3 * MeshFixtures::Surface(bar).size()));
}
} // namespace
