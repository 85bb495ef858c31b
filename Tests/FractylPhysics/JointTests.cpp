// Joints through CreateJoint: each kind removes the relative velocity it should in one update,
// stays in the solver from step to step, and never produces a non-number or reads a freed body.

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/RevoluteJoint.h"
#include "FractylPhysics/RigidBodyContact.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

using namespace StepTesting;

namespace
{
class JointTest : public StepTest
{
protected:
    /// A static box at the origin and a moving box at (3, 0, 0), both of half size 1.
    void SetUp() override
    {
        StepTest::SetUp();
        m_static = Make("box", {1, 1, 1}, {0, 0, 0}, "dead", true);
        m_moving = Make("box", {1, 1, 1}, {3, 0, 0});
        Body(m_moving)->SetLinearVelocity(kLinear);
        Body(m_moving)->SetAngularVelocity(kAngular);
    }
    void Join(int type, const glm::vec3& a = {}, const glm::vec3& b = {}, float distance = 0)
    {
        FtJointDesc desc;
        desc.bodyA = Body(m_static);
        desc.bodyB = Body(m_moving);
        desc.a = a;
        desc.b = b;
        desc.distance = distance;
        m_world->CreateJoint(&desc, type);
    }
    RigidBody& Moving() { return *Body(m_moving); }
    /// The moving body's velocity as it is when the solver sees it: after this step's gravity.
    glm::vec3 LinearBeforeSolve() const { return kLinear + glm::vec3(0, 0, -9.8f) * (1.0f / 120.0f); }

    static constexpr glm::vec3 kLinear{1.0f, -2.0f, 0.5f};
    static constexpr glm::vec3 kAngular{0.7f, 0.4f, -1.5f};
    IFtEntity* m_static = nullptr;
    IFtEntity* m_moving = nullptr;
};
} // namespace

TEST_F(JointTest, PositionJointStopsTheSharedAnchor)
{
    Join(e_positionJoint, {1.5f, 0, 0}, {-1.5f, 0, 0});
    m_world->Update(World().timeStep);
    const glm::vec3 r = glm::vec3(1.5f, 0, 0) - Moving().position;
    const glm::vec3 anchor = Moving().linearVelocity + glm::cross(Moving().angularVelocity, r);
    EXPECT_LT(glm::length(anchor), 0.05f * glm::length(kLinear));
}

TEST_F(JointTest, DistanceJointStopsMotionAlongTheLineWhateverItsDistance)
{
    // A second pair beside the first, joined with distance 2 instead of 1.
    IFtEntity* otherStatic = Make("box", {1, 1, 1}, {0, 10, 0}, "dead", true);
    IFtEntity* otherMoving = Make("box", {1, 1, 1}, {3, 10, 0});
    Body(otherMoving)->SetLinearVelocity(kLinear);
    Body(otherMoving)->SetAngularVelocity(kAngular);
    Join(e_distanceJoint, {0, 0, 0}, {0, 0, 1}, 1.0f);
    FtJointDesc desc;
    desc.bodyA = Body(otherStatic);
    desc.bodyB = Body(otherMoving);
    desc.b = {0, 0, 1};
    desc.distance = 2.0f;
    m_world->CreateJoint(&desc, e_distanceJoint);

    m_world->Update(World().timeStep);
    // Anchors (0, 0, 0) and (3, 0, 1) before the step: the row's direction is along (3, 0, 1).
    const glm::vec3 line = glm::normalize(glm::vec3(3, 0, 1));
    const glm::vec3 r = glm::vec3(3, 0, 1) - glm::vec3(3, 0, 0);
    // The rows were built from the pose before the step's position integration.
    const RigidBody& b = Moving();
    EXPECT_NEAR(0.0f, glm::dot(b.linearVelocity + glm::cross(b.angularVelocity, r), line), 1e-4f);
    EXPECT_GT(glm::length(b.linearVelocity - glm::dot(b.linearVelocity, line) * line), 0.5f);

    EXPECT_EQ(b.linearVelocity, Body(otherMoving)->linearVelocity);
    EXPECT_EQ(b.angularVelocity, Body(otherMoving)->angularVelocity);
}

TEST_F(JointTest, FixedAngleJointStopsAllRotationOnly)
{
    Join(e_fixedAngleJoint);
    m_world->Update(World().timeStep);
    EXPECT_TRUE(PhysicsNear(glm::vec3(0.0f), Moving().angularVelocity, 1e-6f));
    EXPECT_TRUE(PhysicsNear(LinearBeforeSolve(), Moving().linearVelocity, 1e-6f));
}

TEST_F(JointTest, RevoluteJointKeepsOnlySpinAboutItsAxis)
{
    Join(e_revoluteJoint, {0, 0, 5});
    const ConstraintSolver& solver = *World().Solver();
    ASSERT_EQ(1, solver.Active().count);
    auto* joint = static_cast<RevoluteJoint*>(solver.Active().head);
    EXPECT_TRUE(PhysicsNear(glm::vec3(0, 0, 1), joint->axis));
    EXPECT_TRUE(PhysicsNear(glm::vec3(0, 1, 0), joint->axisU));
    EXPECT_TRUE(PhysicsNear(glm::vec3(-1, 0, 0), joint->axisV));

    m_world->Update(World().timeStep);
    EXPECT_TRUE(PhysicsNear(glm::vec3(0, 0, kAngular.z), Moving().angularVelocity, 1e-6f));
    EXPECT_TRUE(PhysicsNear(LinearBeforeSolve(), Moving().linearVelocity, 1e-6f));
}

TEST_F(JointTest, JointsStayInTheSolverAcrossSteps)
{
    Join(e_fixedAngleJoint);
    Join(e_revoluteJoint, {1, 0, 0});
    for (int step = 0; step < 5; ++step)
    {
        Moving().SetAngularVelocity(kAngular);
        m_world->Update(World().timeStep);
        EXPECT_TRUE(PhysicsNear(glm::vec3(0.0f), Moving().angularVelocity, 1e-5f)) << step;
    }
    EXPECT_EQ(0, World().Solver()->Active().count);
    EXPECT_EQ(2, World().Solver()->Pending().count);
    EXPECT_EQ(2, Moving().edges.count);
}

TEST_F(JointTest, UnknownTypesAndMissingBodiesCreateNothing)
{
    Join(5);
    Join(0);
    FtJointDesc desc;
    desc.bodyA = Body(m_static);
    m_world->CreateJoint(&desc, e_positionJoint);
    m_world->CreateJoint(nullptr, e_positionJoint);
    EXPECT_EQ(0, World().Solver()->Active().count);
    EXPECT_EQ(0, Moving().edges.count);
}

TEST_F(JointTest, RowsWithoutDirectionMoveNothingAndMakeNoNumbersUp)
{
    // A zero revolute axis, coincident distance anchors, a joint between two static bodies and a
    // contact point with a zero normal.
    Join(e_revoluteJoint, {0, 0, 0});
    Join(e_distanceJoint, {1.5f, 0, 0}, {-1.5f, 0, 0}, 1.0f);
    IFtEntity* otherStatic = Make("box", {1, 1, 1}, {0, -5, 0}, "dead", true);
    FtJointDesc desc;
    desc.bodyA = Body(m_static);
    desc.bodyB = Body(otherStatic);
    desc.a = {1, 0, 0};
    m_world->CreateJoint(&desc, e_positionJoint);
    RigidBodyContact* contact = CreateContact(Body(m_static), Body(m_moving));
    ContactPoint zero;
    zero.depth = 0.3f;
    contact->AddPoint(zero, true);

    m_world->Update(World().timeStep);
    EXPECT_TRUE(PhysicsNear(LinearBeforeSolve(), Moving().linearVelocity, 1e-6f));
    EXPECT_TRUE(PhysicsNear(kAngular, Moving().angularVelocity, 1e-6f));
    EXPECT_TRUE(Finite(Moving().position));
}

TEST_F(JointTest, DestroyingABodyRemovesItsJoints)
{
    Join(e_positionJoint, {1.5f, 0, 0}, {-1.5f, 0, 0});
    Join(e_fixedAngleJoint);
    m_world->Update(World().timeStep);
    ASSERT_EQ(2, World().Solver()->Pending().count);

    DestroyFractylEntity(m_moving);
    m_moving = nullptr;
    EXPECT_EQ(0, World().Solver()->Pending().count + World().Solver()->Active().count);
    EXPECT_EQ(0, Body(m_static)->edges.count);
    m_world->Update(World().timeStep); // nothing left that could read the freed body
}
