// Fracture fragments: which elements get one, the tetrahedron shape, the body's state as the
// island refreshes it, impulses that go into the element's nodes, fragments in the world and its
// islanding, one that a crack face makes mid-step, and an island that lands on a box.

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/RigidBodyProxyFEM.h"
#include "FractylPhysics/ShapeFEMTetrahedron.h"
#include "Tests/FractylPhysics/IslandTestSupport.h"
#include "Tests/FractylPhysics/PhysicsTestSupport.h"
#include "Tests/FractylPhysics/SoftBodyTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

using namespace IslandTesting;

namespace
{
// The check relies on the mesh listing the inner tetrahedron last, so elements.back() is the one
// element without faces. The others own a collider, a body and a shape; these point at one
// another, and shape and body also carry the element's index, which leads back from a contact to
// the nodes.
TEST_F(IslandTest, ElementsOnTheSurfaceHaveAFragment)
{
    // The cube's centre tetrahedron touches no face of the cube.
    FemIsland& island = Make(MeshFixtures::CubeOfFive());
    for (std::int32_t e : island.elements)
    {
        const Fractyl::FEMElement& element = Element(e);
        SCOPED_TRACE(e);
        const bool surface = !element.faces.empty();
        EXPECT_EQ(e != island.elements.back(), surface);
        EXPECT_EQ(surface, element.fragmentCollider != nullptr);
        EXPECT_EQ(surface, element.fragmentBody != nullptr);
        EXPECT_EQ(surface, element.fragmentShape != nullptr);
        if (!surface)
            continue;
        EXPECT_TRUE(element.fragmentCollider->isFemFragment);
        EXPECT_EQ(element.fragmentShape.get(), element.fragmentCollider->shape);
        EXPECT_EQ(element.fragmentBody.get(), element.fragmentCollider->body);
        EXPECT_EQ(element.fragmentCollider.get(), element.fragmentBody->collider);
        EXPECT_EQ(e, element.fragmentShape->element);
        EXPECT_EQ(e, element.fragmentBody->element);
        EXPECT_EQ(e_shapeFEMTetrahedron, element.fragmentShape->type);
        EXPECT_FALSE(element.fragmentBody->IsStatic());
        // The two values differ, so restitution and friction cannot be swapped unnoticed.
        EXPECT_FLOAT_EQ(0.25f, element.fragmentBody->GetRestitution());
        EXPECT_FLOAT_EQ(0.75f, element.fragmentBody->GetFriction());
    }
}

struct SupportCase
{
    const char* name;
    glm::vec3 direction;
    int slot; ///< of the corner it gives
};

// The legs of 2, 3 and 4 are all different, so that mixed-up axes change the results. The shape
// keeps no corners of its own here: what it returns is compared with the nodes' present positions.
TEST_F(IslandTest, TheTetrahedronShapeIsItsElementsCornersInTheWorld)
{
    MeshFixtures::Mesh mesh;
    mesh.points = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    mesh.Add(0, 1, 2, 3);
    FemIsland& island = Make(mesh, glm::vec3(10, 20, 30));
    const Fractyl::FEMElement& e = Element(island.elements[0]);
    const Fractyl::ShapeFEMTetrahedron& shape = *e.fragmentShape;
    // Reads a corner by its slot in the element, while slotOf finds the slot of a mesh point;
    // going through both leaves the test independent of the order in which creation puts the
    // corners into the slots.
    const auto corner = [&](int slot) { return Node(e.nodes[slot]).position; };
    // The island lists its nodes in the mesh's point order.
    const auto slotOf = [&](int point)
    {
        return static_cast<int>(std::find(e.nodes.begin(), e.nodes.end(), island.nodes[point]) -
                                e.nodes.begin());
    };
    const int origin = slotOf(0), alongX = slotOf(1), alongZ = slotOf(3);
    // The support is the corner with the largest product with the direction. Measured from the
    // origin corner, (-1, -1, -1) gives 0 there and -2, -3 and -4 at the others, so the origin
    // corner wins; (0, 0.1, 1) gives 4 along z against 0.3 along y.
    const SupportCase cases[] = {
        {"along x", {1, 0, 0}, alongX},
        {"along z", {0, 0.1f, 1}, alongZ},
        {"towards the origin corner", {-1, -1, -1}, origin},
        // Every corner has the same product with the zero direction: the first slot wins.
        {"zero direction", {0, 0, 0}, 0},
    };
    for (const SupportCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(corner(c.slot), shape.Support(c.direction, e.fragmentCollider.get()));
    }

    // The island is centred at (10, 20, 30): the corners lie about its centre of mass, (0.5, 0.75, 1).
    const AABB box = shape.ComputeAABB(e.fragmentCollider.get());
    // The box spans 2 by 3 by 4 from the origin corner, so its middle is at (1, 1.5, 2) from
    // there. Less the centre of mass at (0.5, 0.75, 1), that leaves the offset added here.
    EXPECT_TRUE(
        PhysicsTesting::Near(box.center, glm::vec3(10, 20, 30) + glm::vec3(0.5f, 0.75f, 1.0f), 1e-4f));
    EXPECT_TRUE(PhysicsTesting::Near(box.halfExtents, glm::vec3(1, 1.5f, 2), 1e-4f));
    EXPECT_NEAR(24.0f, box.volume, 1e-3f);
    EXPECT_NEAR(2.0f * (2 * 3 + 3 * 4 + 4 * 2), box.area, 1e-3f);
    // The tetrahedron fills a sixth of its box: 2 * 3 * 4 / 6 = 4, against the box's 24.
    EXPECT_FLOAT_EQ(4.0f, shape.ComputeVolume(e.fragmentCollider.get()));
    // The shape gives a zero inertia even for a mass of 5; a fragment body's inertia comes from
    // the island's refresh instead.
    EXPECT_EQ(glm::mat3(0.0f), shape.ComputeInertia(5.0f, e.fragmentCollider.get()));
}

// The nodes start with a drift along x plus a spin of 2 about z, so the element has both linear
// and angular momentum to hand on. The expected values are built from the nodes as they stand
// after the step, which is the state the refresh must have used.
TEST_F(IslandTest, TheIslandGivesAFragmentItsElementsStateEveryStep)
{
    FemIsland& created = Make(MeshFixtures::CubeOfFive());
    const std::int32_t index = created.elements[0];
    for (std::int32_t n : created.nodes)
        Node(n).velocity = glm::vec3(1, 0, 0) + glm::cross(glm::vec3(0, 0, 2), Node(n).position);
    Steps(1);
    const FemIsland& island = m_set.Islands()[0];
    const Fractyl::FEMElement& e = Element(index);
    const RigidBodyProxyFEM& body = *e.fragmentBody;
    // The body takes the whole island's mass and not its element's, so a contact on one fragment
    // meets the weight of everything attached to it.
    EXPECT_FLOAT_EQ(island.mass, body.mass);
    EXPECT_FLOAT_EQ(1.0f / island.mass, body.inverseMass);
    EXPECT_EQ(e.centroid, body.position);
    EXPECT_EQ(e.centroid, e.fragmentCollider->position);

    // The element's momentum over the island's mass; the corners carry a quarter of it each.
    glm::vec3 momentum(0.0f), angular(0.0f);
    glm::mat3 inertia(0.0f);
    for (std::int32_t n : e.nodes)
    {
        const glm::vec3 r = Node(n).position - e.centroid;
        momentum += Node(n).mass * Node(n).velocity;
        angular += Node(n).mass * glm::cross(r, Node(n).velocity);
        // Each corner counts as a point with a quarter of the island's mass, whereas the momenta
        // above use the nodes' own masses. For r = (1, 0, 0) the bracket is a diagonal of (0, 1,
        // 1): a point on the x axis resists turning about y and z only.
        inertia += island.mass * 0.25f * (glm::dot(r, r) * glm::mat3(1.0f) - glm::outerProduct(r, r));
    }
    EXPECT_TRUE(PhysicsTesting::Near(momentum / island.mass, body.linearVelocity));
    EXPECT_TRUE(PhysicsTesting::Near(inertia, body.worldInertia, 1e-4f));
    EXPECT_TRUE(PhysicsTesting::Near(glm::inverse(inertia), body.worldInverseInertia, 1e-3f));
    EXPECT_TRUE(PhysicsTesting::Near(glm::inverse(inertia) * angular, body.angularVelocity, 1e-4f));

    // The collider is turned first and then moved to the centroid. The last check goes the other
    // way: a point one unit along the turned x axis must come back as (1, 0, 0).
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), e.centroid) * glm::mat4(e.rotation);
    EXPECT_EQ(world, e.fragmentCollider->world);
    EXPECT_TRUE(PhysicsTesting::Near(glm::vec3(1, 0, 0),
                                     e.fragmentCollider->WorldToLocal(e.centroid + e.rotation[0])));
}

// An impulse on the body is passed straight to the element's four nodes, while every other node of
// the island keeps its velocity. That is how a contact found by the rigid body solver reaches the
// soft body.
TEST_F(IslandTest, ImpulsesOnAFragmentMoveItsElementsFourNodesOnly)
{
    FemIsland& island = Make(MeshFixtures::CubeOfFive());
    const std::vector<std::int32_t> nodes = island.nodes;
    const float mass = island.mass;
    const Fractyl::FEMElement& e = Element(island.elements[0]);
    RigidBodyProxyFEM& body = *e.fragmentBody;
    const auto velocities = [&]
    {
        std::vector<glm::vec3> v;
        for (std::int32_t n : nodes)
            v.push_back(Node(n).velocity);
        return v;
    };
    const auto inElement = [&](std::int32_t n)
    { return std::find(e.nodes.begin(), e.nodes.end(), n) != e.nodes.end(); };

    const glm::vec3 j(0, 0, 3);
    const glm::vec3 ownVelocity = body.linearVelocity, ownSpin = body.angularVelocity;
    body.ApplyLinearImpulse(j);
    std::vector<glm::vec3> after = velocities();
    // Each of the four nodes gets the full change j / mass, not a quarter of it; with an island
    // mass of 1 that is (0, 0, 3).
    for (std::size_t k = 0; k < nodes.size(); ++k)
        EXPECT_TRUE(PhysicsTesting::Near(inElement(nodes[k]) ? j / mass : glm::vec3(0.0f), after[k], 1e-6f))
            << k;

    const glm::vec3 h(0.1f, -0.2f, 0.3f);
    // The angular impulse becomes a spin through the body's inverse inertia, and each corner then
    // moves by the cross product of that spin with its offset from the body's position. The
    // expected change is added to the velocities left by the linear impulse.
    const glm::vec3 spin = body.worldInverseInertia * h;
    body.ApplyAngularImpulse(h);
    const std::vector<glm::vec3> turned = velocities();
    for (std::size_t k = 0; k < nodes.size(); ++k)
    {
        const glm::vec3 change =
            inElement(nodes[k]) ? glm::cross(spin, Node(nodes[k]).position - body.position) : glm::vec3(0.0f);
        EXPECT_TRUE(PhysicsTesting::Near(after[k] + change, turned[k])) << k;
    }
    // The body's own velocities wait for the island's next refresh.
    EXPECT_EQ(ownVelocity, body.linearVelocity);
    EXPECT_EQ(ownSpin, body.angularVelocity);
}

// Tests that create islands through CreateFractylFemIsland and the FEMManager's pools, so that the
// fragments join a world with a broad phase and a solver.
class FragmentWorldTest : public SoftBodyTesting::SoftBodyTest
{
protected:
    // Walks the pool's linked list of elements, which ends at -1, and so counts fragments without
    // relying on the world's own list of them.
    static int FragmentCount()
    {
        int count = 0;
        const Fractyl::FEMElementPool& pool = *Fractyl::FEMManager::ElementPool();
        for (std::int32_t e = pool.Head(); e != -1; e = pool[e].next)
            count += pool[e].fragmentBody != nullptr;
        return count;
    }
};

TEST_F(FragmentWorldTest, FragmentsJoinTheCollidersAndTheBroadPhaseButNotTheBodies)
{
    MeshFixtures::Save(MeshFixtures::CubeOfFive(), (m_dir.Path() / "cube.vol").string());
    IFtEntity* box = Make("box", {1, 1, 1}, {10, 0, 0});
    // Taken after the box and before the island, so the difference is the island's share: one
    // collider for each of the four elements on the surface.
    const int colliders = World().colliders.count;
    ASSERT_NE(nullptr, CreateFractylFemIsland("cube.vol", "rubber", glm::vec3(0, 0, 5)));
    EXPECT_EQ(4, FragmentCount());
    EXPECT_EQ(4, World().fragmentBodies.count);
    EXPECT_EQ(1, World().bodies.count);
    EXPECT_EQ(colliders + 4, World().colliders.count);
    for (RigidBody* b = World().fragmentBodies.first; b; b = b->next)
    {
        EXPECT_TRUE(b->inWorld);
        // A proxy id of -1 means that the collider has no entry in the broad phase.
        EXPECT_NE(-1, b->collider->proxyId);
    }

    // Islanding takes the world's bodies first, then the fragments, each an island of its own.
    Steps(1);
    const ConstraintSolver& solver = *World().Solver();
    // One island for the box and four for the fragments. The fragments share corners, but that
    // must not join them, and the box is too far away to touch them.
    ASSERT_EQ(5u, solver.IslandCount());
    EXPECT_EQ(std::vector<RigidBody*>{Body(box)}, solver.Island(0).bodies);
    RigidBody* fragment = World().fragmentBodies.first;
    // The fragment pointer moves along with the index, so the solver's islands must also follow
    // the order of the world's fragment list.
    for (std::size_t i = 1; i < 5; ++i, fragment = fragment->next)
        EXPECT_EQ(std::vector<RigidBody*>{fragment}, solver.Island(i).bodies);
}

TEST_F(FragmentWorldTest, ACrackFaceOnAnInnerElementPutsItsFragmentInTheWorldAtOnce)
{
    MeshFixtures::Save(MeshFixtures::CubeOfFive(), (m_dir.Path() / "cube.vol").string());
    const auto* island = static_cast<const Fractyl::FemIsland*>(
        CreateFractylFemIsland("cube.vol", "rubber", glm::vec3(0, 0, 5)));
    ASSERT_NE(nullptr, island);
    // The cube's centre tetrahedron has no face on the cube's surface, so no fragment yet.
    const std::int32_t inner = island->elements.back();
    const float mass = island->mass;
    const Fractyl::FEMElement& e = (*Fractyl::FEMManager::ElementPool())[inner];
    ASSERT_EQ(nullptr, e.fragmentBody);
    const int colliders = World().colliders.count;

    // A crack face, as fracture adds one during a step, and a second on the same element.
    Fractyl::FemIslandSet& set = *Fractyl::FEMManager::IslandSet();
    // The first face must make the fragment and the second must reuse it, so both rounds expect
    // the same counts: 5 fragments and one collider more than before. The slots are (0, 1, 2) and
    // then (0, 1, 3), two different faces of the element.
    for (int faces = 1; faces <= 2; ++faces)
    {
        SCOPED_TRACE(faces);
        set.AddSurfaceTriangle(inner, 0, 1, faces + 1);
        EXPECT_EQ(5, World().fragmentBodies.count);
        EXPECT_EQ(colliders + 1, World().colliders.count);
        ASSERT_NE(nullptr, e.fragmentBody);
        EXPECT_TRUE(e.fragmentBody->inWorld);
        EXPECT_NE(-1, e.fragmentCollider->proxyId);
        EXPECT_EQ(inner, e.fragmentShape->element);
        // Mass and position must be filled in with no step in between, since a fragment made in
        // the middle of a step may meet the solver before the next refresh.
        EXPECT_FLOAT_EQ(mass, e.fragmentBody->mass);
        EXPECT_EQ(e.centroid, e.fragmentBody->position);
    }

    // Islanding finds it with the others.
    Steps(1);
    EXPECT_EQ(5u, World().Solver()->IslandCount());
}

// The slab is 0.5 thick and centred at 0.3, so its underside starts at 0.3 - 0.25 = 0.05. Contact
// works through the fragments: their impulses go into the nodes, which must hold the surface up
// for all 360 steps.
TEST_F(FragmentWorldTest, AnIslandDroppedOnABoxRestsOnIt)
{
    // A static box with its top at z = 0; the island's lowest face starts 0.05 above it.
    Make("box", {2, 2, 0.5f}, {0, 0, -0.5f}, "dead", true);
    MeshFixtures::Save(MeshFixtures::Beam(2, 2, 1, 0.5f), (m_dir.Path() / "slab.vol").string());
    ASSERT_NE(nullptr, CreateFractylFemIsland("slab.vol", "rubber", glm::vec3(0, 0, 0.3f)));
    // Gathered over all steps, because the slab starts clear of the box and has no contact at
    // first.
    bool bothBodies = false;
    for (int step = 0; step < 360; ++step)
    {
        Steps(1);
        int count = 0;
        // Fetched again after each step together with its count, so no pointer into the surface
        // arrays is kept across a step.
        const glm::vec3* points = GetFemIslandSurfacePoints(count);
        float lowest = 1e9f;
        for (int i = 0; i < count; ++i)
            lowest = std::min(lowest, points[i].z);
        // The surface may sink a little into the box, but less than 0.1; a slab that fell through
        // would pass that depth and stop the test at that step.
        ASSERT_GT(lowest, -0.1f) << "step " << step;
        unsigned records = 0;
        const FtCollisionRecord* r = GetFtCollisionRecords(records);
        // A record counts only if both sides have a body, so the contact must name the fragment's
        // body as well as that of the static box.
        for (unsigned i = 0; i < records; ++i)
            bothBodies = bothBodies || (r[i].hasBodyA && r[i].hasBodyB);
    }
    EXPECT_TRUE(bothBodies);
}
} // namespace
