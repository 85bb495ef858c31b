// Fracturing islands without fracture: what creation makes of a mesh and puts on the surface,
// meshes and materials that make no island, stepping that keeps an island as it is, islands that
// touch without sharing nodes, regrouping after a split, and the plasticity and warping switches.

#include "Tests/FractylPhysics/IslandTestSupport.h"
#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

using namespace IslandTesting;
using Fractyl::FemIsland;

namespace
{
// The counts are read before any step, so creation alone must have filled the arrays: the cube's
// 12 triangles with three entries each give 36 points, normals and texture coordinates. Had the
// extra triangle been kept, there would be 13 and 39.
TEST_F(IslandTest, CreationPutsTheWholeSurfaceInTheArraysAtOnce)
{
    // A triangle of three corners that no tetrahedron of the cube has is left out.
    MeshFixtures::Mesh cube = MeshFixtures::CubeOfFive();
    Fractyl::VolumeMesh mesh = ToVolumeMesh(cube);
    mesh.triangles.push_back({0, 3, 5});
    std::string error;
    const glm::vec3 position(3, 0, 2);
    FemIsland* island = m_set.CreateIsland(position, mesh, Rubber(), error);
    ASSERT_NE(nullptr, island);

    EXPECT_EQ(8u, island->nodes.size());
    EXPECT_EQ(5u, island->elements.size());
    EXPECT_FLOAT_EQ(1.0f, island->mass);
    EXPECT_TRUE(PhysicsTesting::Near(island->centre, position));
    ASSERT_EQ(12u, m_set.Triangles().size());
    ASSERT_EQ(36u, m_set.Points().size());
    ASSERT_EQ(36u, m_set.Normals().size());
    ASSERT_EQ(36u, m_set.TextureCoords().size());

    for (std::size_t t = 0; t < 12; ++t)
    {
        SCOPED_TRACE(t);
        // A surface triangle holds an element and three slots, a, b and c, into that element's
        // nodes instead of node indices. Its corners are therefore looked up through the element,
        // and they must match the points stored at 3 * t onwards in that same order.
        const Fractyl::SurfaceTriangle& tri = m_set.Triangles()[t];
        const Fractyl::FEMElement& e = Element(tri.element);
        const glm::vec3* p = &m_set.Points()[3 * t];
        EXPECT_EQ(Node(e.nodes[tri.a]).position, p[0]);
        EXPECT_EQ(Node(e.nodes[tri.b]).position, p[1]);
        EXPECT_EQ(Node(e.nodes[tri.c]).position, p[2]);
        // The cube's faces, facing out, half a unit from its centre.
        const glm::vec3 normal = glm::cross(p[1] - p[0], p[2] - p[0]);
        // All three corners carry the same flat normal, compared exactly with the cross product of
        // the edges in stored order. A face triangle of the unit cube has an area of 0.5, so that
        // product already has length 1.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(normal, m_set.Normals()[3 * t + k]);
        // This is the distance of the face's plane from the centre, with a sign: a triangle wound
        // the other way would give -0.5.
        EXPECT_FLOAT_EQ(0.5f, glm::dot(glm::normalize(normal), (p[0] + p[1] + p[2]) / 3.0f - position));
        // The link also runs back: the element lists the index of each of its surface triangles.
        EXPECT_NE(e.faces.end(), std::find(e.faces.begin(), e.faces.end(), static_cast<std::int32_t>(t)));
        for (int k = 0; k < 3; ++k)
        {
            const glm::vec2 uv = m_set.TextureCoords()[3 * t + k];
            EXPECT_TRUE(uv.x == 0.0f || uv.x == 1.0f) << uv.x;
            EXPECT_TRUE(uv.y == 0.0f || uv.y == 1.0f) << uv.y;
        }
    }
}

// The fifth point belongs to no tetrahedron, so only four nodes may be taken from the pool. The
// steps afterwards check that those four still form a single island.
TEST_F(IslandTest, PointsNoTetrahedronUsesMakeNoNode)
{
    MeshFixtures::Mesh mesh = MeshFixtures::Tetrahedron();
    mesh.points.push_back({5, 5, 5});
    FemIsland& island = Make(mesh);
    EXPECT_EQ(4u, island.nodes.size());
    EXPECT_EQ(4, m_nodes.Count());
    Steps(2);
    EXPECT_EQ(1u, m_set.Islands().size());
}

// A mesh and material that creation must refuse; reason is a piece of text to be found anywhere in
// the error message.
struct BadIsland
{
    const char* name;
    MeshFixtures::Mesh mesh;
    float density;
    float poissonsRatio;
    const char* reason;
};

// One good tetrahedron is made first, so that "nothing taken" is measured against pools already in
// use. Its 4 nodes, 1 element, 1 island and 4 triangles must still be the whole count after each
// refusal; since the cases share one set, anything left behind by one would also show in the next.
TEST_F(IslandTest, MeshesAndMaterialsThatMakeNoIslandTakeNothing)
{
    MeshFixtures::Mesh flat = MeshFixtures::Tetrahedron();
    flat.points[3] = {0.3f, 0.3f, 0.0f};
    // A Poisson's ratio of 0.5 is refused because isotropic linear elasticity divides by 1 - 2 *
    // ratio, which is then 1 - 2 * 0.5 = 0.
    const BadIsland cases[] = {
        {"flat", flat, 1.0f, 0.3f, "usable volume"},
        {"weightless", MeshFixtures::CubeOfFive(), 0.0f, 0.3f, "mass is not positive"},
        {"incompressible", MeshFixtures::CubeOfFive(), 1.0f, 0.5f, "finite stiffness"},
    };
    Make(MeshFixtures::Tetrahedron());
    for (const BadIsland& c : cases)
    {
        SCOPED_TRACE(c.name);
        Material material = Rubber();
        material.density = c.density;
        material.poissonsRatio = c.poissonsRatio;
        std::string error;
        EXPECT_EQ(nullptr, m_set.CreateIsland(glm::vec3(0), ToVolumeMesh(c.mesh), material, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(4, m_nodes.Count());
        EXPECT_EQ(1, m_elements.Count());
        EXPECT_EQ(1u, m_set.Islands().size());
        EXPECT_EQ(4u, m_set.Triangles().size());
    }
}

TEST_F(IslandTest, WithoutFractureAnIslandKeepsItsNodesAndElements)
{
    FemIsland& created = Make(MeshFixtures::Beam(3, 1, 1, 0.5f), glm::vec3(0, 0, 10));
    // The lists are copied before stepping, and the island is read through m_set.Islands() from
    // then on, so nothing depends on the reference from Make outliving a step.
    const std::vector<std::int32_t> nodes = created.nodes, elements = created.elements;
    // A pull on a single node strains the beam, so the lists are shown to hold for an island that
    // deforms and not only for one at rest.
    m_nodes[nodes[3]].forceAccumulator += glm::vec3(0, 500, 0);
    for (int step = 0; step < 30; ++step)
    {
        Steps(1);
        ASSERT_EQ(1u, m_set.Islands().size());
        EXPECT_EQ(nodes, m_set.Islands()[0].nodes);
        EXPECT_EQ(elements, m_set.Islands()[0].elements);
        EXPECT_FALSE(m_set.Islands()[0].changed);
    }
    // The pull has no z part and inner forces cannot move the centre, so a drop below 10 shows
    // that the steps really applied gravity.
    EXPECT_LT(m_set.Islands()[0].centre.z, 10.0f);
}

TEST_F(IslandTest, IslandsThatTouchStayApart)
{
    // Two cubes face to face share positions but no node.
    FemIsland& first = Make(MeshFixtures::CubeOfFive(), glm::vec3(0.5f, 0.5f, 0.5f));
    // Copied before the second Make, so that first is not used once the set has taken in another
    // island.
    const std::vector<std::int32_t> firstNodes = first.nodes;
    FemIsland& second = Make(MeshFixtures::CubeOfFive(), glm::vec3(1.5f, 0.5f, 0.5f));
    const std::vector<std::int32_t> secondNodes = second.nodes;
    // Both nodes lie at (1, 0, 0), the near corner of the common face, yet they are separate
    // entries in the pool. Grouping must follow shared nodes and not equal positions.
    EXPECT_EQ(m_nodes[firstNodes[1]].position, m_nodes[secondNodes[0]].position);
    Steps(3);
    ASSERT_EQ(2u, m_set.Islands().size());
    EXPECT_EQ(firstNodes, m_set.Islands()[0].nodes);
    EXPECT_EQ(secondNodes, m_set.Islands()[1].nodes);
}

// Split is called directly, so no stress is needed to cause the break. The plane through the joint
// with normal (1, 1, 1) has the first tetrahedron's centroid in front, at (0.25, 0.25, 0.25) from
// the joint, and the second's behind, at (-0.25, -0.25, -0.25), so each side gets one element.
TEST_F(IslandTest, ASplitThatDisconnectsGivesTwoIslandsInTheNextStep)
{
    // Two tetrahedra joined at one corner, node 0, cut apart there.
    MeshFixtures::Mesh bow;
    bow.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    bow.Add(0, 1, 2, 3);
    bow.Add(0, 4, 5, 6);
    FemIsland& island = Make(bow);
    // The nodes, joint and mass are copied because the island itself is gone after the next step.
    const std::vector<std::int32_t> before = island.nodes;
    const std::int32_t joint = island.nodes[0];
    const float mass = island.mass;
    island.Split(m_set, {joint, glm::normalize(glm::vec3(1, 1, 1))});
    EXPECT_TRUE(island.changed);
    ASSERT_EQ(2u, island.changedNodes.size());
    const std::int32_t fresh = island.changedNodes[0];
    EXPECT_EQ(joint, island.changedNodes[1]);

    // The changed island is stepped once more and dropped; its parts come back one step later.
    Steps(1);
    EXPECT_TRUE(m_set.Islands().empty());
    Steps(1);
    ASSERT_EQ(2u, m_set.Islands().size());
    std::vector<std::int32_t> all;
    float total = 0.0f;
    for (const FemIsland& part : m_set.Islands())
    {
        EXPECT_EQ(4u, part.nodes.size());
        EXPECT_EQ(1u, part.elements.size());
        all.insert(all.end(), part.nodes.begin(), part.nodes.end());
        total += part.mass;
    }
    // The seven old nodes and the new one must each turn up exactly once in the two parts. Both
    // lists are sorted first, since neither the order of the islands nor that of their nodes
    // matters here.
    std::vector<std::int32_t> expected = before;
    expected.push_back(fresh);
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, all);
    // The split shares the joint's mass between the old node and the new one, so the parts
    // together weigh what the whole did.
    EXPECT_FLOAT_EQ(mass, total);
}

struct PlasticityCase
{
    bool plasticity;
    bool strained;
};

// Each case has its own pools and set, so neither the switch nor the deformed nodes of one case
// reach the next. The stretch of 1.2 along x is a strain of about 0.2, far above the yield of
// 0.001, so only the switch can keep plastic strain from building up.
TEST_F(IslandTest, PlasticityOffKeepsThePlasticStrainAtZero)
{
    for (const PlasticityCase c : {PlasticityCase{true, true}, PlasticityCase{false, false}})
    {
        SCOPED_TRACE(c.plasticity);
        Fractyl::FEMNodePool nodes;
        Fractyl::FEMElementPool elements;
        Fractyl::FemIslandSet set(nodes, elements);
        set.switches.plasticity = c.plasticity;
        Material putty = Rubber();
        putty.plasticYield = 0.001f;
        putty.plasticCreep = 50.0f;
        putty.plasticMax = 0.02f;
        std::string error;
        FemIsland* island =
            set.CreateIsland(glm::vec3(0), ToVolumeMesh(MeshFixtures::CubeOfFive()), putty, error);
        ASSERT_NE(nullptr, island);
        for (std::int32_t n : island->nodes)
            nodes[n].position.x *= 1.2f;
        // The positions were written straight into the pool, so what the island derives from them
        // is refreshed before the step.
        island->UpdateCentre(set);
        // Without gravity the stretch is the only load.
        set.Update(kStep, glm::vec3(0));
        float largest = 0.0f;
        for (std::int32_t e : set.Islands()[0].elements)
            for (float strain : elements[e].plasticStrain)
                largest = std::max(largest, std::abs(strain));
        // The largest component over all elements decides, and the threshold of 0.001 lies well
        // below the limit of 0.02 set in plasticMax.
        EXPECT_EQ(c.strained, largest > 0.001f) << largest;
    }
}

// The expected results follow one rule: R turns when global is on, whatever fracture says, while
// Rf turns only when both are on. The "global off" case shows that the fracture switch alone does
// nothing.
struct WarpCase
{
    const char* name;
    bool global;
    bool fracture;
    bool rotated;         ///< R follows the turn
    bool fractureRotated; ///< Rf follows it
};

TEST_F(IslandTest, GlobalWarpingOffMakesBothRotationsTheIdentity)
{
    const WarpCase cases[] = {
        {"both on", true, true, true, true},
        {"fracture warp off", true, false, true, false},
        {"global off", false, true, false, false},
        {"both off", false, false, false, false},
    };
    // Half a radian about z with no stretch: for such a rigid turn the rotation taken from each
    // element must be the turn itself.
    const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 0, 1)));
    for (const WarpCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fractyl::FEMNodePool nodes;
        Fractyl::FEMElementPool elements;
        Fractyl::FemIslandSet set(nodes, elements);
        set.switches.globalStiffnessWarp = c.global;
        set.switches.fractureStiffnessWarp = c.fracture;
        std::string error;
        FemIsland* island =
            set.CreateIsland(glm::vec3(0), ToVolumeMesh(MeshFixtures::CubeOfFive()), Rubber(), error);
        ASSERT_NE(nullptr, island);
        for (std::int32_t n : island->nodes)
            nodes[n].position = turn * nodes[n].position;
        island->UpdateCentre(set);
        // Called directly instead of through Update, so no step moves the nodes between the turn
        // and the comparison.
        island->ComputeRotations(nodes, elements, set.switches);
        for (std::int32_t e : island->elements)
        {
            EXPECT_TRUE(
                PhysicsTesting::Near(elements[e].rotation, c.rotated ? turn : glm::mat3(1.0f), 1e-4f));
            EXPECT_TRUE(PhysicsTesting::Near(elements[e].fractureRotation,
                                             c.fractureRotated ? turn : glm::mat3(1.0f), 1e-4f));
        }
    }
}
} // namespace
