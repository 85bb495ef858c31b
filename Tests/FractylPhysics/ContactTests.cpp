// The narrow-phase testers with real colliders, and the contact they feed: who is first, what
// the manifold keeps, how materials mix and when a contact dies.

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/RigidBodyContact.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

using namespace StepTesting;

namespace
{
// Most tests here call a tester or CreateContact directly instead of stepping the world, so that
// each result comes from one known call. The helpers reach the engine objects behind the interface
// pointers.
class ContactTest : public StepTest
{
protected:
    static Collider* ColliderOf(IFtEntity* e) { return static_cast<FtEntity*>(e)->collider; }
    // Asks a's body for its contact with b, whichever of the two the contact holds first; null
    // when there is none. The cast relies on FindContact returning contacts only and skipping
    // joints.
    static RigidBodyContact* ContactOf(IFtEntity* a, IFtEntity* b)
    {
        return static_cast<RigidBodyContact*>(Body(a)->FindContact(Body(b)));
    }
    size_t RecordCount()
    {
        unsigned count = 0;
        GetFtCollisionRecords(count);
        return count;
    }
    /// A point between a and b at world position p with the given depth along +z, consistent with
    /// the colliders so that the manifold's refresh keeps it.
    static ContactPoint PointAt(IFtEntity* a, IFtEntity* b, const glm::vec3& p, float depth)
    {
        // pointA lies depth further along the normal than pointB, so dot(pointA - pointB, normal)
        // gives the depth back: p at z = 0 and depth 0.01 put pointB at z = -0.01. The local
        // anchors come from the colliders' present transforms, so a moved collider must be updated
        // before this is called.
        ContactPoint point;
        point.normal = {0, 0, 1};
        TangentBasis(point.normal, point.tangent1, point.tangent2);
        point.pointA = p;
        point.pointB = p - depth * point.normal;
        point.localA = ColliderOf(a)->WorldToLocal(point.pointA);
        point.localB = ColliderOf(b)->WorldToLocal(point.pointB);
        point.depth = depth;
        return point;
    }
};
} // namespace

TEST_F(ContactTest, SpheresTouchingExactlyGiveAZeroDepthPointAndConcentricOnesNone)
{
    IFtEntity* a = Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 0});
    IFtEntity* b = Make("sphere", {0.5f, 0.5f, 0.5f}, {1, 0, 0});
    IFtEntity* c = Make("sphere", {0.25f, 0.25f, 0.25f}, {0, 0, 0});
    SphereSphereDetection& test = World().sphereSphere;

    // The radii add up to 0.5 + 0.5 = 1, exactly the distance between the centres, so touching
    // counts as a hit.
    EXPECT_TRUE(test.Test(ColliderOf(a), ColliderOf(b), false));
    RigidBodyContact* contact = ContactOf(a, b);
    ASSERT_NE(nullptr, contact);
    ASSERT_EQ(1u, contact->Manifold().size());
    EXPECT_FLOAT_EQ(0.0f, contact->Manifold()[0].depth);

    // With both centres in one place there is no direction for a normal, so the pair is reported
    // as apart, and the record count stays at the one from the first pair.
    EXPECT_FALSE(test.Test(ColliderOf(a), ColliderOf(c), false));
    EXPECT_EQ(nullptr, ContactOf(a, c));
    EXPECT_EQ(1u, RecordCount());
}

TEST_F(ContactTest, ANewSphereContactPointsFromAToBWithARightHandedBasis)
{
    IFtEntity* a = Make("sphere", {1, 1, 1}, {1, 1, 1});
    IFtEntity* b = Make("sphere", {0.5f, 0.5f, 0.5f}, {1.6f, 1.8f, 1});
    // The centres differ by (0.6, 0.8, 0), which has length 1 and so is the normal itself. The
    // depth is 1 + 0.5 - 1 = 0.5. pointA is a's centre plus 1 * normal, and pointB is b's centre
    // minus 0.5 * normal, or (1.3, 1.4, 1).
    ASSERT_TRUE(World().sphereSphere.Test(ColliderOf(a), ColliderOf(b), false));
    RigidBodyContact* contact = ContactOf(a, b);
    ASSERT_NE(nullptr, contact);
    EXPECT_EQ(Body(a), contact->bodyA);
    ASSERT_EQ(1u, contact->Manifold().size());
    const ContactPoint& p = contact->Manifold()[0];
    EXPECT_TRUE(PhysicsNear(glm::vec3(0.6f, 0.8f, 0), p.normal));
    EXPECT_NEAR(0.5f, p.depth, 1e-5f);
    EXPECT_TRUE(PhysicsNear(glm::vec3(1.6f, 1.8f, 1), p.pointA));
    EXPECT_TRUE(PhysicsNear(glm::vec3(1.3f, 1.4f, 1), p.pointB));
    EXPECT_TRUE(PhysicsNear(glm::cross(p.normal, p.tangent1), p.tangent2));
    EXPECT_NEAR(0.0f, glm::dot(p.normal, p.tangent1), 1e-6f);
    EXPECT_TRUE(PhysicsNear(ColliderOf(a)->WorldToLocal(p.pointA), p.localA));

    unsigned count = 0;
    const FtCollisionRecord* r = GetFtCollisionRecords(count);
    ASSERT_EQ(1u, count);
    EXPECT_TRUE(r->isNewContact);
    EXPECT_EQ(p.normal, r->contactNormal);
}

TEST_F(ContactTest, AnExistingContactInTheOtherOrderGetsThePointInItsOwnOrder)
{
    IFtEntity* a = Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 0});
    IFtEntity* b = Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0.8f, 0});
    // The contact is made with b first, while the tester below gets a first. The point has to be
    // flipped to suit the contact, or the solver would push the bodies together.
    RigidBodyContact* contact = CreateContact(Body(b), Body(a));
    ASSERT_TRUE(World().sphereSphere.Test(ColliderOf(a), ColliderOf(b), false));
    EXPECT_EQ(contact, ContactOf(a, b));
    EXPECT_TRUE(contact->touched);
    ASSERT_EQ(1u, contact->Manifold().size());
    const ContactPoint& p = contact->Manifold()[0];
    // The normal now runs from b to a. b's lowest point is at y = 0.8 - 0.5 = 0.3 and a's highest
    // at 0.5, so the depth is 0.2.
    EXPECT_TRUE(PhysicsNear(glm::vec3(0, -1, 0), p.normal));
    EXPECT_TRUE(PhysicsNear(glm::vec3(0, 0.3f, 0), p.pointA)); // on b, the contact's first body
    EXPECT_TRUE(PhysicsNear(glm::vec3(0, 0.5f, 0), p.pointB));
    EXPECT_TRUE(PhysicsNear(ColliderOf(b)->WorldToLocal(p.pointA), p.localA));
    EXPECT_TRUE(PhysicsNear(glm::cross(p.normal, p.tangent1), p.tangent2));

    unsigned count = 0;
    const FtCollisionRecord* r = GetFtCollisionRecords(count);
    ASSERT_EQ(1u, count);
    // The contact existed before the test ran, so the record does not announce it as new.
    EXPECT_FALSE(r->isNewContact);
}

TEST_F(ContactTest, APairWithoutABodyGivesARecordAndNoContact)
{
    // Only the address of tag matters: the records must hand back the same pointer.
    int tag = 5;
    IFtEntity* ball = Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 0});
    IFtEntity* trigger = Make("sphere", {1, 1, 1}, {0.5f, 0, 0}, "dead", false, true, &tag);
    IFtEntity* box = Make("box", {1, 1, 1}, {0.5f, 0, 0}, "dead", false, true, &tag);
    // One pair for each tester, since both must take the path without a body: a record with the
    // hit, but no contact, no edge on the ball and no normal.
    EXPECT_TRUE(World().sphereSphere.Test(ColliderOf(ball), ColliderOf(trigger), false));
    EXPECT_TRUE(World().gjk.Test(ColliderOf(ball), ColliderOf(box), false));
    EXPECT_EQ(0, Body(ball)->edges.count);
    unsigned count = 0;
    const FtCollisionRecord* r = GetFtCollisionRecords(count);
    ASSERT_EQ(2u, count);
    for (unsigned i = 0; i < count; ++i)
    {
        EXPECT_EQ(1, r[i].hasBodyA);
        EXPECT_EQ(0, r[i].hasBodyB);
        EXPECT_EQ(&tag, r[i].userDataB);
        EXPECT_FALSE(r[i].isNewContact);
        EXPECT_EQ(glm::vec3(0.0f), r[i].contactNormal);
    }
}

TEST_F(ContactTest, GJKTesterSeparatesAndPenetratesBoxes)
{
    IFtEntity* a = Make("box", {1, 1, 1}, {0, 0, 0});
    IFtEntity* apart = Make("box", {1, 1, 1}, {2.5f, 0, 0});
    IFtEntity* overlapping = Make("box", {1, 1, 1}, {1.9f, 0, 0});
    // Boxes of half extent 1 touch at a distance of 2, so 2.5 leaves a gap of 0.5 and 1.9 an
    // overlap of 0.1 along x.
    EXPECT_FALSE(World().gjk.Test(ColliderOf(a), ColliderOf(apart), false));
    EXPECT_EQ(nullptr, ContactOf(a, apart));

    EXPECT_TRUE(World().gjk.Test(ColliderOf(a), ColliderOf(overlapping), false));
    RigidBodyContact* contact = ContactOf(a, overlapping);
    ASSERT_NE(nullptr, contact);
    ASSERT_EQ(1u, contact->Manifold().size());
    const ContactPoint& p = contact->Manifold()[0];
    EXPECT_TRUE(PhysicsNear(glm::vec3(1, 0, 0), p.normal, 1e-3f));
    EXPECT_NEAR(0.1f, p.depth, 1e-3f);

    // With the flag set the test still reports touching but adds nothing.
    IFtEntity* other = Make("box", {1, 1, 1}, {0, 1.9f, 0});
    EXPECT_TRUE(World().gjk.Test(ColliderOf(a), ColliderOf(other), true));
    EXPECT_EQ(nullptr, ContactOf(a, other));
}

TEST_F(ContactTest, MaterialsMixBySquareRootAndMinimum)
{
    IFtEntity* a = Make("sphere", {1, 1, 1}, {0, 0, 0}, "slick");
    IFtEntity* b = Make("sphere", {1, 1, 1}, {5, 0, 0}, "grippy");
    // The spheres are 5 apart with radii of 1, so the mixed values are set when the contact is
    // created and need no touching point.
    RigidBodyContact* contact = CreateContact(Body(a), Body(b));
    EXPECT_FLOAT_EQ(0.5f, contact->friction);
    EXPECT_FLOAT_EQ(0.2f, contact->restitution);
    EXPECT_EQ(12u, contact->lambda.size());
    EXPECT_EQ(0, contact->kind);
}

TEST_F(ContactTest, ANearbyPointReplacesItsNeighbourAndInheritsItsImpulses)
{
    IFtEntity* ground = Ground();
    IFtEntity* box = Make("box", {1, 1, 1}, {0, 0, 1});
    RigidBodyContact* contact = CreateContact(Body(ground), Body(box));
    ContactPoint first = PointAt(ground, box, {0.9f, 0.9f, 0}, 0.01f);
    first.impulses[0] = 3;
    first.impulses[1] = -1;
    contact->AddPoint(first, true);
    contact->AddPoint(PointAt(ground, box, {-0.9f, 0.9f, 0}, 0.01f), false);

    // Within sqrt(0.05) of the first point: it replaces it and goes to the end.
    contact->AddPoint(PointAt(ground, box, {0.8f, 0.95f, 0}, 0.02f), false);
    // The squared distance to the first point is 0.1^2 + 0.05^2 = 0.0125, below 0.05, while the
    // point at x = -0.9 is far outside. The replacement came in without impulses, so the 3 and -1
    // can only be taken over from the point it replaced.
    ASSERT_EQ(2u, contact->Manifold().size());
    EXPECT_FLOAT_EQ(-0.9f, contact->Manifold()[0].pointA.x);
    EXPECT_FLOAT_EQ(0.8f, contact->Manifold()[1].pointA.x);
    EXPECT_FLOAT_EQ(3.0f, contact->Manifold()[1].impulses[0]);
    EXPECT_FLOAT_EQ(-1.0f, contact->Manifold()[1].impulses[1]);
}

TEST_F(ContactTest, FourPointsReduceToThreeWhenTheFourthAddsNoArea)
{
    IFtEntity* ground = Ground();
    IFtEntity* box = Make("box", {1, 1, 1}, {0, 0, 1});
    RigidBodyContact* contact = CreateContact(Body(ground), Body(box));
    contact->AddPoint(PointAt(ground, box, {-1, -1, 0}, 0.02f), true);
    contact->AddPoint(PointAt(ground, box, {1, -1, 0}, 0.01f), false);
    contact->AddPoint(PointAt(ground, box, {0, 1, 0}, 0.01f), false);
    contact->AddPoint(PointAt(ground, box, {0, -0.2f, 0}, 0.01f), false);
    // The deepest point is (-1, -1). Farthest from it is (0, 1), at sqrt(5) against 2 for (1, -1),
    // and (1, -1) is then farthest from their segment. The point (0, -0.2) lies inside that
    // triangle, so it adds no area and goes.
    ASSERT_EQ(3u, contact->Manifold().size());
    for (const ContactPoint& p : contact->Manifold())
        EXPECT_NE(-0.2f, p.pointA.y);

    // A fourth point outside the triangle stays.
    contact->AddPoint(PointAt(ground, box, {0, -3, 0}, 0.01f), false);
    EXPECT_EQ(4u, contact->Manifold().size());

    // A fifth: deepest (-1, -1), farthest from it (3, 3), farthest from their segment (0, -3);
    // (1, -1) lies inside that triangle, and (0, 1) is never chosen.
    contact->AddPoint(PointAt(ground, box, {3, 3, 0}, 0.01f), false);
    // Distances from the diagonal through (-1, -1) and (3, 3) are about 2.12 for (0, -3), 1.41 for
    // (1, -1) and 0.71 for (0, 1). The survivors stand in the order they were added, not in the
    // order they were chosen.
    ASSERT_EQ(3u, contact->Manifold().size());
    EXPECT_TRUE(PhysicsNear(glm::vec3(-1, -1, 0), contact->Manifold()[0].pointA));
    EXPECT_TRUE(PhysicsNear(glm::vec3(0, -3, 0), contact->Manifold()[1].pointA));
    EXPECT_TRUE(PhysicsNear(glm::vec3(3, 3, 0), contact->Manifold()[2].pointA));
}

TEST_F(ContactTest, RefreshDropsSeparatedAndDriftedPoints)
{
    IFtEntity* ground = Ground();
    IFtEntity* box = Make("box", {1, 1, 1}, {0, 0, 1});
    RigidBodyContact* contact = CreateContact(Body(ground), Body(box));
    contact->AddPoint(PointAt(ground, box, {0.9f, 0.9f, 0}, 0.01f), true);
    contact->AddPoint(PointAt(ground, box, {-0.9f, -0.9f, 0}, 0.01f), false);
    ASSERT_EQ(2u, contact->Manifold().size());

    // The box lifts by 0.1: both anchors on it have separated beyond 0.05.
    Collider* boxCollider = ColliderOf(box);
    boxCollider->SetPosition({0, 0, 1.1f});
    // The transform must be updated before PointAt and AddPoint, so that both work from the box's
    // new pose. The old anchors on the box then stand at z = -0.01 + 0.1 = 0.09, a gap above the
    // limit of 0.05.
    boxCollider->UpdateTransform(0);
    contact->AddPoint(PointAt(ground, box, {0, 0.9f, 0.1f}, 0.0f), false);
    ASSERT_EQ(1u, contact->Manifold().size());
    EXPECT_FLOAT_EQ(0.9f, contact->Manifold()[0].pointA.y);

    // Sliding sideways by 0.3 (more than sqrt(0.05)) drifts the anchor away from its point.
    boxCollider->SetPosition({0.3f, 0, 1.1f});
    boxCollider->UpdateTransform(0);
    // The point kept from the last step has depth 0 and the height is unchanged, so separation
    // cannot remove it. Only the drift does, with 0.3^2 = 0.09 against 0.05.
    contact->AddPoint(PointAt(ground, box, {-0.5f, -0.9f, 0.1f}, 0.0f), false);
    ASSERT_EQ(1u, contact->Manifold().size());
    EXPECT_FLOAT_EQ(-0.5f, contact->Manifold()[0].pointA.x);
}

TEST_F(ContactTest, AnUntouchedContactDiesAtTheNextSolve)
{
    IFtEntity* a = Make("sphere", {1, 1, 1}, {0, 0, 0});
    IFtEntity* b = Make("sphere", {1, 1, 1}, {5, 0, 0});
    ConstraintSolver& solver = *World().Solver();
    RigidBodyContact* contact = CreateContact(Body(a), Body(b));
    EXPECT_EQ(1, solver.Active().count);
    // The spheres are too far apart to touch, and no tester has marked the contact. The first
    // solve only moves it from the active list to the pending one, where it is still a live
    // object.
    solver.Solve(World().timeStep);
    EXPECT_EQ(0, solver.Active().count);
    EXPECT_EQ(1, solver.Pending().count);
    EXPECT_TRUE(contact->pending);

    // Activate does nothing until the contact is touched again.
    contact->Activate();
    EXPECT_EQ(1, solver.Pending().count);

    // This solve destroys the contact, so from here on the test looks only at the solver and the
    // bodies and leaves the contact pointer alone.
    solver.Solve(World().timeStep);
    EXPECT_EQ(0, solver.Pending().count);
    EXPECT_EQ(0, Body(a)->edges.count);
    EXPECT_EQ(0, Body(b)->edges.count);
    EXPECT_EQ(nullptr, Body(a)->FindContact(Body(b)));
}

TEST_F(ContactTest, ARestingBoxKeepsAtMostFourPoints)
{
    IFtEntity* ground = Ground();
    IFtEntity* box = Make("box", {0.5f, 0.5f, 0.5f}, {0.2f, -0.1f, 0.52f});
    size_t largest = 0;
    for (int step = 0; step < 240; ++step)
    {
        Steps(1);
        // The box starts 0.02 above its resting height, so the first steps may find no contact
        // yet. Keeping the largest size seen checks the limit of four on every step, not just at
        // the end.
        if (RigidBodyContact* contact = ContactOf(ground, box))
            largest = std::max(largest, contact->Manifold().size());
    }
    EXPECT_GE(largest, 3u);
    EXPECT_LE(largest, 4u);
}
