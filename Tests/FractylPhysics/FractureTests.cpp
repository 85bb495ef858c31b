// Fracture of an island: the eigen-decomposition it rests on, which islands may break and when
// nothing breaks, which node is split, the split itself with its crack faces, splits that leave
// one side empty, corners that hang by one node, and splits while the node pool grows.

#include "FractylPhysics/EigenDecomposition.h"
#include "Tests/FractylPhysics/IslandTestSupport.h"
#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace IslandTesting;
using Fractyl::FemIsland;

namespace
{
struct EigenCase
{
    const char* name;
    glm::mat3 matrix;
    std::array<float, 3> values; ///< in the solver's order
    bool real;
};

TEST(EigenDecomposition, GivesEveryEigenpairAndZeroForWhatIsNotReal)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const EigenCase cases[] = {
        {"diagonal", PhysicsTesting::Diagonal(3, 1, 2), {3, 1, 2}, true},
        {"repeated", glm::mat3(2, 1, 0, 1, 2, 0, 0, 0, 3), {3, 1, 3}, true},
        {"zero", glm::mat3(0.0f), {0, 0, 0}, true},
        // A quarter turn about z: the pair e^(+-i pi/2) is not real.
        {"turn", glm::mat3(0, 1, 0, -1, 0, 0, 0, 0, 1), {0, 0, 1}, false},
        {"not a number", glm::mat3(nan), {0, 0, 0}, false},
    };
    for (const EigenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Fractyl::EigenDecomposition d = Fractyl::Decompose(c.matrix);
        EXPECT_EQ(c.real, d.real);
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_NEAR(c.values[k], d.values[k], 1e-5f);
            const glm::vec3& v = d.vectors[k];
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            if (c.real || c.values[k] != 0.0f)
            {
                EXPECT_NEAR(1.0f, glm::length(v), 1e-5f);
                EXPECT_TRUE(PhysicsTesting::Near(c.matrix * v, d.values[k] * v, 1e-5f));
            }
            else
            {
                EXPECT_EQ(glm::vec3(0.0f), v);
            }
        }
        // Symmetric matrices get orthogonal vectors, also for a repeated eigenvalue.
        for (int k = 0; k < 3 && c.real; ++k)
            EXPECT_NEAR(0.0f, glm::dot(d.vectors[k], d.vectors[(k + 1) % 3]), 1e-5f);
    }
}

/// The cube of five with only its first n tetrahedra.
MeshFixtures::Mesh FirstTetrahedraOfACube(std::size_t n)
{
    MeshFixtures::Mesh mesh = MeshFixtures::CubeOfFive();
    mesh.tetrahedra.resize(n);
    return mesh;
}

glm::vec3 StretchAlongX(const glm::vec3& p)
{
    return {1.5f * p.x, p.y, p.z};
}

struct SizeCase
{
    std::size_t elements;
    bool breaks;
};

TEST_F(IslandTest, AnIslandOfThreeElementsNeverFracturesOneOfFourCan)
{
    for (const SizeCase c : {SizeCase{3, false}, SizeCase{4, true}})
    {
        SCOPED_TRACE(c.elements);
        Fractyl::FEMNodePool nodes;
        Fractyl::FEMElementPool elements;
        Fractyl::FemIslandSet set(nodes, elements);
        std::string error;
        FemIsland* island =
            set.CreateIsland(glm::vec3(0), ToVolumeMesh(FirstTetrahedraOfACube(c.elements)), Rubber(), error);
        ASSERT_NE(nullptr, island);
        for (std::int32_t n : island->nodes)
            nodes[n].position = StretchAlongX(nodes[n].position);
        island->UpdateCentre(set);
        island->Fracture(set);
        EXPECT_EQ(c.breaks, island->changed);
        EXPECT_EQ(c.breaks ? 1u : 0u, island->candidates.size());
        EXPECT_EQ(c.breaks, island->bestFracture > 1.0f);
    }
}

struct QuietCase
{
    const char* name;
    bool stretched;
    float toughness;
    bool fixed;
};

TEST_F(IslandTest, SeparationAtOrBelowTheToughnessChangesNothing)
{
    const QuietCase cases[] = {
        {"at rest", false, 1.0f, false},
        {"stretched, tough", true, 1e9f, false},
        {"stretched, every node fixed", true, 1.0f, true},
    };
    for (const QuietCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fractyl::FEMNodePool nodes;
        Fractyl::FEMElementPool elements;
        Fractyl::FemIslandSet set(nodes, elements);
        Material material = Rubber();
        material.toughness = c.toughness;
        std::string error;
        FemIsland* island =
            set.CreateIsland(glm::vec3(0), ToVolumeMesh(MeshFixtures::CubeOfFive()), material, error);
        ASSERT_NE(nullptr, island);
        for (std::int32_t n : island->nodes)
        {
            if (c.stretched)
                nodes[n].position = StretchAlongX(nodes[n].position);
            nodes[n].fixed = c.fixed;
        }
        island->UpdateCentre(set);
        std::vector<std::array<std::int32_t, 4>> slots;
        for (std::int32_t e : island->elements)
            slots.push_back(elements[e].nodes);

        island->Fracture(set);
        EXPECT_FALSE(island->changed);
        EXPECT_TRUE(island->candidates.empty());
        EXPECT_TRUE(island->changedNodes.empty());
        EXPECT_EQ(8, nodes.Count());
        EXPECT_EQ(12u, set.Triangles().size());
        for (std::size_t k = 0; k < island->elements.size(); ++k)
            EXPECT_EQ(slots[k], elements[island->elements[k]].nodes);
    }
}

struct CandidateCase
{
    const char* name;
    std::array<float, 4> pulls; ///< on the island's first four nodes: value = pull
    int fixed;                  ///< the list position of a fixed node, or -1
    int candidate;              ///< the list position of the node to split, or -1
};

TEST_F(IslandTest, TheCandidateIsTheNodeThatExceedsTheToughnessByTheMost)
{
    const CandidateCase cases[] = {
        {"none above the toughness", {0.5f, 1.0f, 0.0f, 0.25f}, -1, -1},
        {"the largest", {2.0f, 3.0f, 1.5f, 0.0f}, -1, 1},
        {"of two equal values the first", {1.5f, 3.0f, 3.0f, 2.0f}, -1, 1},
        {"a fixed node is passed over", {1.5f, 3.0f, 2.0f, 0.0f}, 1, 2},
    };
    for (const CandidateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FemIsland& island = Make(MeshFixtures::CubeOfFive());
        // Two opposite tensile pulls of p along y: the node's separation is p along y.
        for (int k = 0; k < 4; ++k)
        {
            Fractyl::FEMNode& node = Node(island.nodes[k]);
            node.ClearFractureData();
            node.fixed = k == c.fixed;
            if (c.pulls[k] > 0.0f)
                node.tensileForces = {{0, c.pulls[k], 0}, {0, -c.pulls[k], 0}};
        }
        for (std::size_t k = 4; k < island.nodes.size(); ++k)
            Node(island.nodes[k]).ClearFractureData();
        island.FindCandidate(m_nodes, m_elements);
        if (c.candidate < 0)
        {
            EXPECT_TRUE(island.candidates.empty());
            continue;
        }
        ASSERT_EQ(1u, island.candidates.size());
        EXPECT_EQ(island.nodes[c.candidate], island.candidates[0].node);
        EXPECT_FLOAT_EQ(c.pulls[c.candidate], island.bestFracture);
        EXPECT_NEAR(1.0f, std::abs(island.candidates[0].normal.y), 1e-6f);
        EXPECT_TRUE(PhysicsTesting::Near(Node(island.nodes[c.candidate]).separation,
                                         PhysicsTesting::Diagonal(0, c.pulls[c.candidate], 0)));
    }
}

/// Two cubes side by side; the node at (1, 0, 0) joins them.
MeshFixtures::Mesh TwoCubes()
{
    return MeshFixtures::Beam(2, 1, 1, 1.0f);
}
constexpr int kJoint = 1; ///< point (1, 0, 0) of TwoCubes

TEST_F(IslandTest, ASplitSortsTheElementsAndOpensEachCrackFaceOnBothSides)
{
    FemIsland& island = Make(TwoCubes(), glm::vec3(1.0f, 0.5f, 0.5f));
    const std::int32_t node = island.nodes[kJoint];
    const std::vector<std::int32_t> around = Node(node).elements;
    const float mass = NodeMass(island.nodes);
    const glm::vec3 at = Node(node).position;
    const std::size_t triangles = m_set.Triangles().size();

    island.Split(m_set, {node, glm::vec3(1, 0, 0)});
    EXPECT_TRUE(island.changed);
    ASSERT_EQ(2u, island.changedNodes.size());
    const std::int32_t fresh = island.changedNodes[0];
    EXPECT_EQ(node, island.changedNodes[1]);
    EXPECT_EQ(at, Node(fresh).position);
    EXPECT_FALSE(Node(fresh).visited);

    // The second cube keeps the node, the first takes the new one; no mass is lost.
    std::vector<std::int32_t> kept = Node(node).elements, moved = Node(fresh).elements;
    EXPECT_EQ(around.size(), kept.size() + moved.size());
    for (std::int32_t e : kept)
        EXPECT_GT(Element(e).centroid.x, at.x);
    for (std::int32_t e : moved)
    {
        EXPECT_LT(Element(e).centroid.x, at.x);
        EXPECT_NE(Element(e).nodes.end(), std::find(Element(e).nodes.begin(), Element(e).nodes.end(), fresh));
    }
    std::vector<std::int32_t> withFresh = island.nodes;
    withFresh.push_back(fresh);
    EXPECT_FLOAT_EQ(mass, NodeMass(withFresh));

    // The two faces of the joint's side of the common square open, each once per side.
    ASSERT_EQ(triangles + 4, m_set.Triangles().size());
    ASSERT_EQ(3 * (triangles + 4), m_set.Points().size());
    for (std::size_t t = triangles; t < triangles + 4; t += 2)
    {
        SCOPED_TRACE(t);
        const Fractyl::SurfaceTriangle& stay = m_set.Triangles()[t];
        const Fractyl::SurfaceTriangle& move = m_set.Triangles()[t + 1];
        EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), stay.element));
        EXPECT_NE(moved.end(), std::find(moved.begin(), moved.end(), move.element));
        EXPECT_EQ(node, Element(stay.element).nodes[stay.c]);
        EXPECT_EQ(fresh, Element(move.element).nodes[move.c]);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(m_set.Points()[3 * t + k], m_set.Points()[3 * (t + 1) + k]);
            EXPECT_NEAR(at.x, m_set.Points()[3 * t + k].x, 1e-6f);
            EXPECT_EQ(glm::vec2(0.0f), m_set.TextureCoords()[3 * t + k]);
            EXPECT_EQ(glm::vec2(0.0f), m_set.TextureCoords()[3 * (t + 1) + k]);
        }
    }
}

struct OneSidedCase
{
    const char* name;
    glm::vec3 normal;
};

TEST_F(IslandTest, ANodeWithEveryElementOnOneSideIsNotSplitButMarksTheIslandChanged)
{
    const OneSidedCase cases[] = {
        {"every element in front", glm::normalize(glm::vec3(1, 1, 1))},
        {"every element behind", -glm::normalize(glm::vec3(1, 1, 1))},
    };
    for (const OneSidedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FemIsland& island = Make(TwoCubes(), glm::vec3(1.0f, 0.5f, 0.5f));
        // The corner at the origin, which the first cube alone holds.
        const std::int32_t corner = island.nodes[0];
        const std::vector<std::int32_t> around = Node(corner).elements;
        std::vector<std::array<std::int32_t, 4>> slots;
        for (std::int32_t e : around)
            slots.push_back(Element(e).nodes);
        const float mass = Node(corner).mass;
        const int count = m_nodes.Count();
        const std::size_t triangles = m_set.Triangles().size();

        island.Split(m_set, {corner, c.normal});
        EXPECT_TRUE(island.changed);
        EXPECT_TRUE(island.changedNodes.empty());
        EXPECT_EQ(count, m_nodes.Count());
        EXPECT_EQ(around, Node(corner).elements);
        for (std::size_t k = 0; k < around.size(); ++k)
            EXPECT_EQ(slots[k], Element(around[k]).nodes);
        EXPECT_FLOAT_EQ(mass, Node(corner).mass);
        EXPECT_EQ(triangles, m_set.Triangles().size());
    }
}

/// The cube of five's corner tetrahedron at the origin has two cube faces at node 1; a crack along
/// its inner face makes three, and the corner hangs by node 1 alone.
struct CrackedCorner
{
    std::int32_t node;
    std::int32_t element;
    int slot; ///< of the node in the element
};

CrackedCorner CrackTheCorner(Fractyl::FemIslandSet& set, const FemIsland& island)
{
    const std::int32_t element = island.elements[0];
    const std::array<std::int32_t, 4>& n = set.Elements()[element].nodes;
    const auto slot = [&](int point)
    { return static_cast<int>(std::find(n.begin(), n.end(), island.nodes[point]) - n.begin()); };
    set.AddSurfaceTriangle(element, slot(1), slot(2), slot(4));
    return {island.nodes[1], element, slot(1)};
}

TEST_F(IslandTest, ACornerThatThreeFacesMeetAtGetsANodeOfItsOwn)
{
    FemIsland& island = Make(MeshFixtures::CubeOfFive());
    const CrackedCorner crack = CrackTheCorner(m_set, island);
    const std::size_t elementsBefore = Node(crack.node).elements.size();
    const float nodeMass = Node(crack.node).mass;
    const float quarter = Element(crack.element).mass * 0.25f;

    island.changedNodes = {crack.node};
    island.DetachCorners(m_set);
    const std::int32_t detached = Element(crack.element).nodes[crack.slot];
    ASSERT_NE(crack.node, detached);
    EXPECT_EQ(9, m_nodes.Count());
    EXPECT_EQ(std::vector<std::int32_t>{crack.element}, Node(detached).elements);
    EXPECT_EQ(Node(crack.node).position, Node(detached).position);
    EXPECT_FLOAT_EQ(quarter, Node(detached).mass);
    EXPECT_FLOAT_EQ(nodeMass - quarter, Node(crack.node).mass);
    // Only that corner: the node's other elements have two cube faces at it at most.
    const std::vector<std::int32_t>& rest = Node(crack.node).elements;
    EXPECT_EQ(elementsBefore - 1, rest.size());
    EXPECT_EQ(rest.end(), std::find(rest.begin(), rest.end(), crack.element));
}

TEST_F(IslandTest, SplitsWhileTheNodePoolGrowsFetchEveryNodeAgain)
{
    // The pool is full when the split and the corner each take a node, so each allocation moves
    // every node; a node held across it would be read from freed memory.
    FemIsland& joined = Make(TwoCubes(), glm::vec3(1.0f, 0.5f, 0.5f));
    const std::int32_t node = joined.nodes[kJoint];
    Node(node).velocity = glm::vec3(1, 2, 3);
    const glm::vec3 at = Node(node).position;
    const auto fill = [&]
    {
        while (m_nodes.FreeHead() != -1)
            m_nodes.Allocate();
    };
    fill();
    const int capacity = m_nodes.Capacity();

    joined.Split(m_set, {node, glm::vec3(1, 0, 0)});
    ASSERT_EQ(2 * capacity, m_nodes.Capacity());
    ASSERT_EQ(2u, joined.changedNodes.size());
    const std::int32_t fresh = joined.changedNodes[0];
    EXPECT_EQ(at, Node(fresh).position);
    EXPECT_EQ(glm::vec3(1, 2, 3), Node(fresh).velocity);

    FemIsland& cube = Make(MeshFixtures::CubeOfFive(), glm::vec3(5, 0, 0));
    const CrackedCorner crack = CrackTheCorner(m_set, cube);
    Node(crack.node).velocity = glm::vec3(4, 5, 6);
    fill();
    cube.changedNodes = {crack.node};
    cube.DetachCorners(m_set);
    EXPECT_EQ(4 * capacity, m_nodes.Capacity());
    const std::int32_t detached = Element(crack.element).nodes[crack.slot];
    EXPECT_EQ(m_nodes.Tail(), detached);
    EXPECT_EQ(Node(crack.node).position, Node(detached).position);
    EXPECT_EQ(glm::vec3(4, 5, 6), Node(detached).velocity);
}
} // namespace
