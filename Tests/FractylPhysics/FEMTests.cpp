// Finite-element bodies: what a build makes of a mesh, the element stiffness, warping, free fall
// to the terminal speed, a cantilever that settles, forces, pinned nodes, plasticity and the
// conjugate-gradient solve.

#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

#include "FractylPhysics/VolumeMesh.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace SoftBodyTesting;
using Fractyl::FEM;
using Fractyl::FEMBodyElement;
using Fractyl::FEMBodyNode;

namespace
{
constexpr float kStep = 1.0f / 120.0f;

class FEMTest : public SoftBodyTest
{
protected:
    /// Mean height of the render positions.
    static float MeanHeight(FEM& body)
    {
        int count = 0;
        const glm::vec3* p = body.GetPositions(count);
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += p[i].z;
        return sum / static_cast<float>(count);
    }
    /// The body's elastic force on each node as the step sees it: b / dt with no velocity and no
    /// external force.
    static std::vector<glm::vec3> ElasticForces(FEM& body)
    {
        for (FEMBodyNode& node : body.Nodes())
            node.velocity = glm::vec3(0.0f);
        body.ComputeRotations();
        body.AssembleStiffness();
        body.ComputeForces();
        body.AssembleSystem(kStep);
        std::vector<glm::vec3> forces;
        for (const glm::vec3& b : body.RightHandSide())
            forces.push_back(b / kStep);
        return forces;
    }
    static float Largest(const std::vector<glm::vec3>& forces)
    {
        float largest = 0.0f;
        for (const glm::vec3& f : forces)
            largest = std::max(largest, glm::length(f));
        return largest;
    }
};

struct BuildCase
{
    const char* name;
    MeshFixtures::Mesh mesh;
    std::size_t elements;
    float mass;
    glm::vec3 centre;
    int triangles;
};

TEST_F(FEMTest, BuildsTheBodyOfItsMesh)
{
    const BuildCase cases[] = {
        {"tetrahedron", MeshFixtures::Tetrahedron(), 1, 1.0f / 6.0f, glm::vec3(0.25f), 4},
        {"cube of five", MeshFixtures::CubeOfFive(), 5, 1.0f, glm::vec3(0.5f), 12},
    };
    for (const BuildCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FEM* body = MakeBody(c.mesh, "rubber", std::string(c.name) + ".vol");
        ASSERT_NE(nullptr, body);
        const std::optional<Fractyl::VolumeMesh> file = Fractyl::LoadVolumeMesh(std::string(c.name) + ".vol");
        ASSERT_TRUE(file);

        // Slots p2, p3, p4, p1 of the file's elements, every one of positive volume.
        ASSERT_EQ(c.elements, body->Elements().size());
        float volume = 0.0f;
        for (std::size_t e = 0; e < c.elements; ++e)
        {
            const auto& t = file->tetrahedra[e];
            EXPECT_EQ((std::array<std::int32_t, 4>{t[1], t[2], t[3], t[0]}), body->Elements()[e].nodes);
            EXPECT_GT(body->Elements()[e].volume, 0.0f);
            volume += body->Elements()[e].volume;
        }
        EXPECT_NEAR(c.mass, volume, 1e-6f); // density 1

        // Masses lumped a quarter to each node; offsets from the centre of mass.
        EXPECT_NEAR(c.mass, body->TotalMass(), 1e-6f);
        EXPECT_TRUE(StepTesting::PhysicsNear(c.centre, body->CentreOfMass()));
        std::vector<float> nodeMass(body->NodeCount(), 0.0f);
        for (const FEMBodyElement& e : body->Elements())
            for (std::int32_t n : e.nodes)
                nodeMass[n] += e.mass / 4.0f;
        for (std::size_t n = 0; n < body->NodeCount(); ++n)
        {
            EXPECT_NEAR(nodeMass[n], body->Nodes()[n].mass, 1e-7f);
            EXPECT_TRUE(StepTesting::PhysicsNear(body->Nodes()[n].position - c.centre, body->Nodes()[n].restOffset));
        }

        // Three render entries per surface triangle, in the triangle's node order.
        int count = 0;
        const glm::vec3* positions = body->GetPositions(count);
        ASSERT_EQ(3 * c.triangles, count);
        EXPECT_EQ(3 * c.triangles, (body->GetNormals(count), count));
        const unsigned* indices = body->GetIndices(count);
        ASSERT_EQ(c.triangles, count);
        for (int i = 0; i < 3 * c.triangles; ++i)
            EXPECT_EQ(static_cast<unsigned>(i), indices[i]);
        for (int t = 0; t < c.triangles; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(file->points[file->triangles[t][k]], positions[3 * t + k]);
        const glm::vec2* uv = body->GetTextureCoords(count);
        ASSERT_EQ(3 * c.triangles, count);
        for (int i = 0; i < count; ++i)
        {
            EXPECT_GE(uv[i].x, 0.0f);
            EXPECT_LE(uv[i].x, 1.0f);
            EXPECT_GE(uv[i].y, 0.0f);
            EXPECT_LE(uv[i].y, 1.0f);
        }
    }
}

TEST_F(FEMTest, ElementStiffnessIsSymmetricAndBalanced)
{
    MeshFixtures::Mesh mesh = MeshFixtures::CubeOfFive();
    mesh.points[7] += glm::vec3(0.13f, -0.07f, 0.21f); // no symmetry to hide behind
    FEM* body = MakeBody(mesh);
    ASSERT_NE(nullptr, body);
    for (const FEMBodyElement& e : body->Elements())
        for (int i = 0; i < 4; ++i)
        {
            glm::mat3 rowSum(0.0f), scale(0.0f);
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_EQ(e.ke[4 * i + j], glm::transpose(e.ke[4 * j + i])) << i << ", " << j;
                rowSum += e.ke[4 * i + j];
                for (int c = 0; c < 3; ++c)
                    scale[c] += glm::abs(e.ke[4 * i + j][c]);
            }
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    EXPECT_LE(std::abs(rowSum[c][r]), 1e-5f * scale[c][r] + 1e-4f);
        }
}

TEST_F(FEMTest, ARigidRotationIsNoDeformationWithWarping)
{
    FEM* body = MakeBody(MeshFixtures::CubeOfFive());
    ASSERT_NE(nullptr, body);
    const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.0f), 1.1f, glm::normalize(glm::vec3(1, 2, 3))));
    for (FEMBodyNode& node : body->Nodes())
        node.position = body->CentreOfMass() + turn * node.restOffset;
    body->UpdateCentre();

    // Without warping the stiffness of the rest shape would push the turned body back.
    EXPECT_LT(Largest(ElasticForces(*body)), 1e-3f);
    EXPECT_FALSE(body->ToggleStiffnessWarp());
    EXPECT_GT(Largest(ElasticForces(*body)), 10.0f);
    EXPECT_TRUE(body->ToggleStiffnessWarp());
}

TEST_F(FEMTest, FallingFreelyItReachesTheTerminalSpeed)
{
    FEM* body = MakeBody(MeshFixtures::CubeOfFive());
    ASSERT_NE(nullptr, body);
    body->SetPosition({0, 0, 100});
    Steps(1200);
    const float before = MeanHeight(*body);
    Steps(1);
    // v = g (1 + 0.7 dt) / 0.7 = 14.08, and each step adds half of g dt^2.
    EXPECT_NEAR(0.11769f, before - MeanHeight(*body), 0.0005f);
    for (const FEMBodyNode& node : body->Nodes())
        EXPECT_NEAR(-14.08f, node.velocity.z, 0.02f);
    EXPECT_EQ(Fractyl::FEMManager::Current()->Bodies().first, body);
}

TEST_F(FEMTest, ACantileverSagsAndSettles)
{
    // 1.2 long, 0.2 thick, density 100 and young's modulus 1e6.
    FEM* body = MakeBody(MeshFixtures::Beam(6, 1, 1, 0.2f), "stiff");
    ASSERT_NE(nullptr, body);
    std::vector<glm::vec3> fixed;
    for (int n = 0; n < static_cast<int>(body->NodeCount()); ++n)
        if (body->Nodes()[n].position.x == 0.0f)
        {
            EXPECT_TRUE(body->ToggleNodeFixing(n));
            fixed.push_back(body->Nodes()[n].position);
        }
    ASSERT_EQ(4u, fixed.size());
    const int tip = static_cast<int>(body->NodeCount()) - 1; // the far top corner
    const float start = body->Nodes()[tip].position.z;

    Steps(120 * 7);
    const float late = body->Nodes()[tip].position.z;
    float moved = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        Steps(1);
        moved = std::max(moved, std::abs(body->Nodes()[tip].position.z - late));
    }
    // Beam theory's 1.5 g density L^4 / (E h^2) = 0.076 bounds it: linear tetrahedra are stiffer.
    const float sag = start - body->Nodes()[tip].position.z;
    EXPECT_GT(sag, 0.01f);
    EXPECT_LT(sag, 0.076f);
    EXPECT_LT(moved, 0.01f * sag);
    for (std::size_t k = 0, n = 0; n < body->NodeCount(); ++n)
        if (body->Nodes()[n].fixed)
        {
            EXPECT_EQ(fixed[k], body->Nodes()[n].position);
            ++k;
        }
}

TEST_F(FEMTest, AForceActsForOneStepAndCallsAddUp)
{
    World().gravity = glm::vec3(0.0f);
    FEM* twice = MakeBody(MeshFixtures::CubeOfFive(), "rubber", "a.vol");
    FEM* once = MakeBody(MeshFixtures::CubeOfFive(), "rubber", "b.vol");
    twice->ApplyForceToNode(7, {0, 0, 1});
    twice->ApplyForceToNode(7, {0, 0, 1});
    once->ApplyForceToNode(7, {0, 0, 2});
    // A node the body lacks takes nothing.
    twice->ApplyForceToNode(8, {0, 0, 100});
    twice->ApplyForceToNode(-1, {0, 0, 100});
    EXPECT_FALSE(twice->ToggleNodeFixing(8));

    Steps(1);
    EXPECT_EQ(glm::vec3(0, 0, 2), twice->Nodes()[7].externalForce);
    const float lifted = twice->CentreOfMass().z;
    EXPECT_GT(lifted, 0.5f);
    Steps(1);
    EXPECT_EQ(glm::vec3(0.0f), twice->Nodes()[7].externalForce);
    for (std::size_t n = 0; n < twice->NodeCount(); ++n)
    {
        EXPECT_EQ(once->Nodes()[n].position, twice->Nodes()[n].position) << n;
        EXPECT_EQ(glm::vec3(0.0f), twice->Nodes()[n].forceAccumulator);
    }
    // The impulse lifted the body once; it then drifts at the speed it was given.
    const float drift = twice->CentreOfMass().z - lifted;
    Steps(1);
    EXPECT_NEAR(drift, twice->CentreOfMass().z - lifted - drift, 1e-4f);
}

TEST_F(FEMTest, APinnedNodeStaysAndKeepsItsVelocity)
{
    FEM* body = MakeBody(MeshFixtures::CubeOfFive());
    Steps(30);
    ASSERT_TRUE(body->ToggleNodeFixing(0));
    const FEMBodyNode pinned = body->Nodes()[0];
    ASSERT_LT(pinned.velocity.z, -1.0f);
    Steps(60);
    EXPECT_EQ(pinned.position, body->Nodes()[0].position);
    EXPECT_EQ(pinned.velocity, body->Nodes()[0].velocity);
    EXPECT_LT(body->Nodes()[7].position.z, pinned.position.z);
    for (const FEMBodyNode& node : body->Nodes())
        ASSERT_TRUE(Finite(node.position));

    // Freed, it falls with the rest again.
    EXPECT_FALSE(body->ToggleNodeFixing(0));
    Steps(10);
    EXPECT_LT(body->Nodes()[0].position.z, pinned.position.z);
}

TEST_F(FEMTest, PlasticStrainGrowsBeyondTheYieldAndStopsAtTheMaximum)
{
    World().gravity = glm::vec3(0.0f);
    FEM* body = MakeBody(MeshFixtures::CubeOfFive(), "putty");
    ASSERT_NE(nullptr, body);
    const auto largest = [&] {
        float strain = 0.0f;
        for (const FEMBodyElement& e : body->Elements())
        {
            float squared = 0.0f;
            for (float c : e.plasticStrain)
                squared += c * c;
            strain = std::max(strain, std::sqrt(squared));
        }
        return strain;
    };
    // A touch below the yield leaves no plastic strain.
    body->ApplyForceToNode(7, {0, 0, 0.05f});
    Steps(5);
    EXPECT_EQ(0.0f, largest());

    // Pulled apart hard for a second, it yields up to the maximum and no further.
    float most = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        body->ApplyForceToNode(7, {0, 0, 200});
        body->ApplyForceToNode(0, {0, 0, -200});
        Steps(1);
        most = std::max(most, largest());
    }
    EXPECT_NEAR(0.02f, most, 1e-5f);
    EXPECT_LE(most, 0.02f * (1.0f + 1e-6f));
}

TEST_F(FEMTest, TheSolveRunsSixToTwentyIterations)
{
    // At rest in free fall it has converged as soon as it may stop.
    FEM* body = MakeBody(MeshFixtures::CubeOfFive());
    Steps(1);
    EXPECT_EQ(6, body->LastIterations());

    // Struck hard, it needs more, but never more than twenty.
    World().gravity = glm::vec3(0.0f);
    int most = 0;
    for (int i = 0; i < 30; ++i)
    {
        body->ApplyForceToNode(3, {5000, -3000, 8000});
        Steps(1);
        EXPECT_GE(body->LastIterations(), 6);
        EXPECT_LE(body->LastIterations(), 20);
        most = std::max(most, body->LastIterations());
    }
    EXPECT_GT(most, 6);
}

TEST_F(FEMTest, SetPositionMovesTheCentreOfMassThereAndKeepsVelocities)
{
    FEM* body = MakeBody(MeshFixtures::CubeOfFive());
    Steps(10);
    const glm::vec3 velocity = body->Nodes()[3].velocity;
    body->SetPosition({5, -2, 7});
    EXPECT_TRUE(StepTesting::PhysicsNear({5, -2, 7}, body->CentreOfMass(), 1e-4f));
    EXPECT_EQ(velocity, body->Nodes()[3].velocity);
    int count = 0;
    const glm::vec3* positions = body->GetPositions(count);
    glm::vec3 mean(0.0f);
    for (int i = 0; i < count; ++i)
        mean += positions[i];
    EXPECT_TRUE(StepTesting::PhysicsNear({5, -2, 7}, mean / static_cast<float>(count), 1e-4f));
}
} // namespace
