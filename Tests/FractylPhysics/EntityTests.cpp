/*
 * Checks how an entity passes its settings to its collider and body, and how the world's lists and
 * the broad phase follow it from finalising to destruction. Mass and inertia start at the
 * collider, from shape, scale and material, and the body takes them over. World inertia needs two
 * steps in order: the collider's UpdateTransform, then the body's UpdateMassFromCollider. Missing
 * mass is held as a zero inverse, which makes impulses do nothing. Further tests cover the contact
 * lookup between bodies and the defaults of bodies and colliders built without a world.
 */
#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/RigidBody.h"
#include "FractylPhysics/RigidBodyContact.h"

using namespace PhysicsTesting;

namespace
{
// Reaches the engine's own objects behind the interface pointers. Body and Shape return null when
// the entity was given no such part.
class EntityTest : public WorldTest
{
protected:
    static RigidBody* Body(IFtEntity* entity) { return static_cast<FtEntity*>(entity)->body; }
    static Collider* Shape(IFtEntity* entity) { return static_cast<FtEntity*>(entity)->collider; }
    static FtPhysics* World() { return FtPhysics::Current(); }
};

TEST_F(EntityTest, FinalisedBoxTakesMassAndInertiaFromDensityAndScale)
{
    // Density 2700 in the file is 2.7; a box of scale 0.5 has volume 1.
    IFtEntity* entity = MakeEntity("box", glm::vec3(0.5f), {0, 0, 4});
    RigidBody* body = Body(entity);
    Collider* collider = Shape(entity);

    // Scale is the half extent, so the box is 1 on a side and its mass equals its density. A solid
    // cube has inertia mass * side^2 / 6, here 2.7 / 6 = 0.45 on each axis.
    EXPECT_FLOAT_EQ(collider->mass, 2.7f);
    EXPECT_FLOAT_EQ(collider->inverseMass, 1.0f / 2.7f);
    EXPECT_FLOAT_EQ(body->mass, 2.7f);
    EXPECT_FLOAT_EQ(body->inverseMass, 1.0f / 2.7f);
    EXPECT_TRUE(Near(body->localInertia, Diagonal(0.45f, 0.45f, 0.45f)));
    EXPECT_TRUE(Near(body->localInverseInertia, Diagonal(1 / 0.45f, 1 / 0.45f, 1 / 0.45f), 1e-4f));
    EXPECT_TRUE(Near(collider->position, {0, 0, 4}));
    // -1 stands for a collider without a place in the broad phase tree.
    EXPECT_NE(collider->proxyId, -1);
    EXPECT_EQ(World()->bodies.count, 1);
    EXPECT_EQ(World()->colliders.count, 1);
}

TEST_F(EntityTest, WorldInertiaArrivesOnlyAfterTheFirstTransformUpdate)
{
    IFtEntity* entity = MakeEntity("box", glm::vec3(0.5f), {0, 0, 0});
    entity->SetOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    RigidBody* body = Body(entity);
    Collider* collider = Shape(entity);

    // Until the collider's first update the world matrices are the initial identities.
    EXPECT_TRUE(Near(body->worldInverseInertia, glm::mat3(1.0f)));
    collider->UpdateTransform(0.0f);
    const glm::mat3 expected =
        collider->rotation * collider->localInverseInertia * glm::transpose(collider->rotation);
    EXPECT_TRUE(Near(collider->worldInverseInertia, expected, 1e-4f));
    // The body holds its own copy, which the collider's update leaves alone; the copy changes only
    // when the body fetches it.
    EXPECT_TRUE(Near(body->worldInverseInertia, glm::mat3(1.0f)));
    body->UpdateMassFromCollider();
    EXPECT_TRUE(Near(body->worldInverseInertia, expected, 1e-4f));
}

TEST_F(EntityTest, LockedRotationIgnoresAngularImpulsesUntilUnlockedAndUpdated)
{
    IFtEntity* entity = MakeEntity("box", glm::vec3(0.5f), {0, 0, 0});
    RigidBody* body = Body(entity);
    Collider* collider = Shape(entity);
    // Starts the body spinning, so that the zero after the lock shows that locking also stops a
    // turn already under way.
    body->SetAngularVelocity({1, 2, 3});

    body->LockRotation();
    EXPECT_TRUE(Near(body->angularVelocity, glm::vec3(0.0f)));
    EXPECT_TRUE(Near(collider->localInverseInertia, glm::mat3(0.0f)));
    // The zero inverse inertia has to reach the world matrix on the collider and then the body, in
    // this order, before the impulse below can test it.
    collider->UpdateTransform(0.0f);
    body->UpdateMassFromCollider();
    body->ApplyAngularImpulse({1, 0, 0});
    EXPECT_TRUE(Near(body->angularVelocity, glm::vec3(0.0f)));

    // Unlocking restores the local inertia at once, the world inertia only after the next update.
    body->UnlockRotation();
    EXPECT_TRUE(Near(body->localInverseInertia, Diagonal(1 / 0.45f, 1 / 0.45f, 1 / 0.45f), 1e-4f));
    // The local inverse is back but the world inverse is still zero. An impulse acts through the
    // world one, so nothing turns yet.
    body->ApplyAngularImpulse({1, 0, 0});
    EXPECT_TRUE(Near(body->angularVelocity, glm::vec3(0.0f)));
    collider->UpdateTransform(0.0f);
    body->UpdateMassFromCollider();
    // An impulse of 0.45 on an inertia of 0.45 gives an angular velocity of 1.
    body->ApplyAngularImpulse({0.45f, 0, 0});
    EXPECT_TRUE(Near(body->angularVelocity, {1, 0, 0}, 1e-4f));
}

TEST_F(EntityTest, StaticBodyHasNoMassAndIgnoresImpulses)
{
    IFtEntity* entity = MakeEntity("box", {10, 10, 1}, {0, 0, -1}, "aluminium", true);
    RigidBody* body = Body(entity);
    EXPECT_TRUE(body->IsStatic());
    EXPECT_TRUE(Shape(entity)->IsStatic());
    EXPECT_EQ(body->mass, 0.0f);
    EXPECT_EQ(body->inverseMass, 0.0f);
    // Zero from the start, with no update needed, unlike a moving body, whose world inverse begins
    // as the identity.
    EXPECT_TRUE(Near(body->worldInverseInertia, glm::mat3(0.0f)));
    body->ApplyLinearImpulse({1, 2, 3});
    body->ApplyAngularImpulse({1, 2, 3});
    EXPECT_TRUE(Near(body->linearVelocity, glm::vec3(0.0f)));
    EXPECT_TRUE(Near(body->angularVelocity, glm::vec3(0.0f)));
}

TEST_F(EntityTest, NoMassGivesZeroInversesNeverInfinities)
{
    struct Case
    {
        const char* why;
        glm::vec3 scale;
        const char* material;
    };
    // Each case removes one thing the mass needs: volume, a known material, or a material at all.
    // A refused scale leaves the collider at its default of zero, so there is no volume.
    const Case cases[] = {
        {"scale never set (a zero scale is refused)", glm::vec3(0.0f), "aluminium"},
        {"unknown material", glm::vec3(1.0f), "unobtainium"},
        {"no material at all", glm::vec3(1.0f), nullptr},
    };
    for (const Case& c : cases)
    {
        IFtEntity* entity = MakeEntity("box", c.scale, {0, 0, 0}, c.material);
        RigidBody* body = Body(entity);
        EXPECT_EQ(body->mass, 0.0f) << c.why;
        EXPECT_EQ(body->inverseMass, 0.0f) << c.why;
        EXPECT_TRUE(Near(body->localInverseInertia, glm::mat3(0.0f))) << c.why;
        body->ApplyLinearImpulse({1, 1, 1});
        EXPECT_TRUE(Near(body->linearVelocity, glm::vec3(0.0f))) << c.why;
        // The material's own values still apply when the scale is missing; without a known
        // material restitution falls back to 0. The null check must come first, because building a
        // std::string from null is undefined.
        EXPECT_EQ(body->GetRestitution(),
                  c.material && std::string(c.material) == "aluminium" ? 0.25f : 0.0f);
    }
}

TEST(Inverses, ThatAreNotFiniteAreZero)
{
    // A determinant just above 0 passes the singular test, but its inverse overflows.
    EXPECT_TRUE(Near(FtMath::InverseOrZero(Diagonal(1e-39f, 1, 1)), glm::mat3(0.0f)));
    EXPECT_TRUE(Near(FtMath::InverseOrZero(Diagonal(0, 1, 1)), glm::mat3(0.0f)));
    EXPECT_TRUE(Near(FtMath::InverseOrZero(Diagonal(2, 4, 0.5f)), Diagonal(0.5f, 0.25f, 2)));
    EXPECT_EQ(FtMath::InverseOrZero(1e-39f), 0.0f);
    // Not a general reciprocal: a negative input gives 0 although -0.5 would be finite.
    EXPECT_EQ(FtMath::InverseOrZero(-2.0f), 0.0f);
    EXPECT_EQ(FtMath::InverseOrZero(4.0f), 0.25f);
}

TEST_F(EntityTest, ColliderWithoutShapeJoinsTheListButNotTheTree)
{
    IFtEntity* entity = MakeEntity("no such shape", glm::vec3(1.0f), {0, 0, 0});
    EXPECT_EQ(Shape(entity)->shape, nullptr);
    EXPECT_EQ(Shape(entity)->proxyId, -1);
    EXPECT_EQ(Body(entity)->mass, 0.0f);
    EXPECT_EQ(World()->colliders.count, 1);
    // Destruction has to cope with a collider that is in the world's list but has no tree entry to
    // remove.
    DestroyFractylEntity(entity);
    EXPECT_EQ(World()->colliders.count, 0);

    // A shape taken away after joining the tree leaves the collider's box where it was.
    IFtEntity* box = MakeEntity("box", glm::vec3(1.0f), {0, 0, 0});
    // The tree entry outlives the shape, so the broad phase update meets a collider with no shape
    // to take bounds from and must keep the old box.
    Shape(box)->SetShape("no such shape");
    World()->broadPhase.Update(0.0f);
    EXPECT_TRUE(World()->broadPhase.ComputePairs().empty());
    EXPECT_TRUE(Near(Shape(box)->aabb.halfExtents, glm::vec3(1.0f)));
}

TEST_F(EntityTest, FinalizeTwiceAddsNothingTwice)
{
    IFtEntity* entity = MakeEntity("sphere", glm::vec3(1.0f), {0, 0, 0});
    // MakeEntity has finalised the entity already, so this second call must find it in the lists
    // and leave them as they are.
    entity->Finalize();
    EXPECT_EQ(World()->bodies.count, 1);
    EXPECT_EQ(World()->colliders.count, 1);
    EXPECT_EQ(World()->broadPhase.Colliders().size(), 1u);
}

TEST_F(EntityTest, DestroyingAnEntityLeavesTheOthersInOrder)
{
    IFtEntity* a = MakeEntity("sphere", glm::vec3(1.0f), {0, 0, 0});
    IFtEntity* b = MakeEntity("box", glm::vec3(1.0f), {5, 0, 0});
    IFtEntity* c = MakeEntity("cylinder", glm::vec3(1.0f), {10, 0, 0});
    // Removes the middle one of three, so the link has to be rejoined from both sides: the first
    // element must now lead straight to the last.
    DestroyFractylEntity(b);

    EXPECT_EQ(World()->bodies.count, 2);
    EXPECT_EQ(World()->bodies.first, Body(a));
    EXPECT_EQ(World()->bodies.first->next, Body(c));
    EXPECT_EQ(World()->colliders.first->next, Shape(c));
    EXPECT_EQ(EntityManager::Instance()->Entities().count, 2);
    EXPECT_EQ(World()->broadPhase.Colliders(), (std::vector<Collider*>{Shape(a), Shape(c)}));
}

TEST_F(EntityTest, EntityNeverFinalisedLeavesTheWorldListsAlone)
{
    // A finalised entity stays in the world, so taking out the loose one by mistake would show as
    // a count of 0 or a broken list.
    MakeEntity("sphere", glm::vec3(1.0f), {0, 0, 0});
    IFtEntity* loose = CreateFractylEntity();
    loose->SetCollider(CreateFractylCollider());
    loose->SetBody(CreateFractylBody(false));
    DestroyFractylEntity(loose);
    EXPECT_EQ(World()->colliders.count, 1);
    EXPECT_EQ(World()->bodies.count, 1);
}

TEST_F(EntityTest, PoseGoesToWhicheverPartsExist)
{
    IFtEntity* entity = CreateFractylEntity();
    IFtCollider* collider = CreateFractylCollider();
    // Only a collider is set. The pose calls that follow must pass over the absent body.
    entity->SetCollider(collider);
    entity->SetPosition({1, 2, 3});
    entity->SetOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    auto* c = static_cast<Collider*>(collider);
    EXPECT_TRUE(Near(c->position, {1, 2, 3}));
    // A quarter turn about z maps x to y.
    EXPECT_TRUE(Near(c->rotation * glm::vec3(1, 0, 0), {0, 1, 0}));
}

TEST(Body, VelocityOperationsAndDefaults)
{
    RigidBody body(false);
    EXPECT_FALSE(body.IsStatic());
    EXPECT_TRUE(Near(body.GetPosition(), glm::vec3(0.0f)));
    const glm::quat q = body.GetOrientation();
    // Compared by component, since glm's quaternion constructor takes w first and the vector here
    // has it last.
    EXPECT_EQ(glm::vec4(q.x, q.y, q.z, q.w), glm::vec4(0, 0, 0, 1));

    body.SetLinearVelocity({7, 8, 9});
    // The z set replaces 9 with 1 and the two adds bring it to 5. The x set leaves y at 8, so each
    // call must touch only its own axis.
    body.SetLinearVelocityZ(1);
    body.AddLinearVelocityZ(2);
    body.AddLinearVelocityZ(2);
    body.SetLinearVelocityX(-1);
    EXPECT_TRUE(Near(body.linearVelocity, {-1, 8, 5}));

    // The pointer leads to the body's own field, so writing through it changes the velocity
    // directly, with no setter in between.
    glm::vec3* velocity = body.GetLinearVelocity();
    *velocity = {3, 3, 3};
    EXPECT_TRUE(Near(body.linearVelocity, {3, 3, 3}));
    body.AddForce({1, 0, 0});
    body.AddForce({0, 2, 0});
    EXPECT_TRUE(Near(body.force, {1, 2, 0}));
    EXPECT_EQ(body.gravityScale, 1.0f);
}

TEST_F(EntityTest, FindContactFindsAPairsContactFromEitherSideAndSkipsJoints)
{
    RigidBody* ground = Body(MakeEntity("box", {10, 10, 1}, {0, 0, -1}, "aluminium", true));
    RigidBody* a = Body(MakeEntity("box", glm::vec3(0.5f), {0, 0, 0.5f}));
    RigidBody* b = Body(MakeEntity("box", glm::vec3(0.5f), {3, 0, 0.5f}));
    RigidBody* c = Body(MakeEntity("box", glm::vec3(0.5f), {6, 0, 0.5f}));
    FtJointDesc desc;
    desc.bodyA = a;
    desc.bodyB = b;
    m_world->CreateJoint(&desc, e_fixedAngleJoint);
    // One contact holds the ground first and the other holds it second, so the lookups below cover
    // both positions from both sides.
    IConstraint* groundA = CreateContact(ground, a);
    IConstraint* groundB = CreateContact(b, ground);

    EXPECT_EQ(ground->FindContact(a), groundA);
    EXPECT_EQ(a->FindContact(ground), groundA);
    EXPECT_EQ(ground->FindContact(b), groundB);
    EXPECT_EQ(b->FindContact(ground), groundB);
    EXPECT_EQ(a->FindContact(b), nullptr) << "the joint is no contact";
    EXPECT_EQ(ground->FindContact(c), nullptr);

    // Untouched, the contacts die at the second solve, and neither side lists them any more.
    World()->Solver()->Solve(World()->timeStep);
    World()->Solver()->Solve(World()->timeStep);
    EXPECT_EQ(ground->FindContact(a), nullptr);
    EXPECT_EQ(b->FindContact(ground), nullptr);
    EXPECT_TRUE(ground->contacts.empty());
    EXPECT_EQ(a->edges.count, 1) << "the joint stays";
}

TEST(Body, DestroyedBodyIsForgottenByItsEdges)
{
    ConstraintEdge edge;
    {
        RigidBody body(false);
        // The edge is a local that outlives the body, so the body's destructor may only clear the
        // owner, not free the edge. Without that clearing the edge would keep a pointer to a dead
        // body.
        edge.owner = &body;
        body.AddEdge(&edge);
    }
    EXPECT_EQ(edge.owner, nullptr);
}

TEST(Collider, Defaults)
{
    Collider collider(false);
    // All 16 bits set, so a collider begins in every layer bit.
    EXPECT_EQ(collider.GetCollisionLayer(), 0xFFFF);
    EXPECT_FALSE(collider.IsStatic());
    EXPECT_EQ(collider.proxyId, -1);
    // A collider has no volume until a scale is set, which is why an entity without one ends up
    // with no mass.
    EXPECT_TRUE(Near(collider.scale, glm::vec3(0.0f)));
}
} // namespace
