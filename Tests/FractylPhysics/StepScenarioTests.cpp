// Whole-world scenarios through the exported functions at the default step: resting, bouncing,
// stacking, free fall, triggers, and what the records of a step say.

#include "FractylPhysics/ConstraintSolver.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <vector>

using namespace StepTesting;

namespace
{
/// Angle between the body's up axis and the world's, in degrees.
float TiltDegrees(const RigidBody& body)
{
    const glm::vec3 up = body.orientation * glm::vec3(0, 0, 1);
    // Rounding can push up.z just past 1, where acos gives NaN. A running std::max(tilt, NaN)
    // would keep the old tilt and hide it, hence the clamp.
    return glm::degrees(std::acos(std::clamp(up.z, -1.0f, 1.0f)));
}

// Copies the records of the latest step, so a caller can compare them with those of a later
// update. A null pointer must come with a count of 0, and the 99 shows that the count was really
// written.
std::vector<FtCollisionRecord> Records()
{
    unsigned count = 99;
    const FtCollisionRecord* first = GetFtCollisionRecords(count);
    if (!first)
    {
        EXPECT_EQ(0u, count);
        return {};
    }
    return std::vector<FtCollisionRecord>(first, first + count);
}
} // namespace

TEST_F(StepTest, BoxRestingOnTheGroundSettlesWithOneRecordPerStep)
{
    int groundTag = 1, boxTag = 2;
    Make("box", {10, 10, 1}, {0, 0, -1}, "dead", true, false, &groundTag);
    IFtEntity* box = Make("box", {0.5f, 0.5f, 0.5f}, {0, 0, 0.6f}, "dead", false, false, &boxTag);
    RigidBody* body = Body(box);

    // Counts the steps with a record. While it is 0 the box is still falling its first 0.1; after
    // that, a step without a record fails the test.
    int touchingSteps = 0;
    for (int step = 0; step < 600; ++step)
    {
        Steps(1);
        const auto records = Records();
        if (records.empty())
        {
            ASSERT_EQ(0, touchingSteps) << "contact lost at step " << step;
            continue;
        }
        ASSERT_EQ(1u, records.size()) << "step " << step;
        const FtCollisionRecord& r = records[0];
        // Only the first touching step may report the contact as new.
        EXPECT_EQ(touchingSteps == 0, r.isNewContact != 0) << "step " << step;
        EXPECT_TRUE(r.hasBodyA && r.hasBodyB);
        // Either body may come first in the record, so the expected tags, static flag and normal
        // direction all follow from this.
        const bool groundFirst = r.userDataA == &groundTag;
        EXPECT_EQ(groundFirst ? &boxTag : &groundTag, r.userDataB);
        EXPECT_EQ(groundFirst, r.isStaticA != 0);
        // The normal points from the contact's first body to its second.
        EXPECT_NEAR(groundFirst ? 1.0f : -1.0f, r.contactNormal.z, 1e-3f);
        ++touchingSteps;
    }
    // Falling 0.1 takes about 0.14 s, or 17 steps of 1/120 s, so well over 500 of the 600 steps
    // should touch.
    EXPECT_GT(touchingSteps, 500);

    // Settled: resting on its face within the slop, not moving, not turning.
    EXPECT_NEAR(0.5f, body->position.z, 0.06f);
    EXPECT_LT(glm::length(body->linearVelocity), 0.05f);
    EXPECT_LT(glm::length(body->angularVelocity), 0.05f);
    EXPECT_NEAR(0.0f, body->position.x, 1e-3f);
    EXPECT_NEAR(0.0f, body->position.y, 1e-3f);
    const glm::vec3 up = body->orientation * glm::vec3(0, 0, 1);
    EXPECT_GT(up.z, 0.999f);

    // And it stays still.
    const glm::vec3 settled = body->position;
    // Two more seconds, to catch a slow creep that the speed limits above would let through.
    Steps(240);
    EXPECT_LT(glm::length(body->position - settled), 5e-3f);
}

TEST_F(StepTest, SphereReboundFollowsTheRestitutionMix)
{
    struct Case
    {
        const char* ground;
        float restitution;
    };
    // The ball is always bouncy (0.8), and the expected value is the lower of the two
    // restitutions: 0.8 against 0.2 gives 0.2.
    const Case cases[] = {{"bouncy", 0.8f}, {"soft", 0.2f}, {"dead", 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ground);
        IFtEntity* ground = Ground(c.ground);
        IFtEntity* ball = Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 1.5f}, "bouncy");
        RigidBody* body = Body(ball);

        // The impact is the first touching step; the approach speed is the velocity after the
        // step's gravity, before the contact acts.
        float approach = 0.0f, rebound = 0.0f;
        // A nonzero approach ends the loop, so only the first impact is measured.
        for (int step = 0; step < 240 && approach == 0.0f; ++step)
        {
            const float before = body->linearVelocity.z;
            Steps(1);
            if (!Records().empty())
            {
                // Falling velocity is negative, so the sign is turned: -4.35 before the step, less
                // 0.08 of gravity, is an approach of 4.43.
                approach = -(before - 9.8f * World().timeStep);
                rebound = body->linearVelocity.z;
            }
        }
        // The centre falls from 1.5 to 0.5, which gives about sqrt(2 * 9.8 * 1) = 4.43. An
        // approach left at 0 because nothing touched also stops here.
        ASSERT_GT(approach, 4.0f);
        // The first 0.5 of approach speed gives no rebound: at 4.43 the bouncy ground returns 0.8
        // * 3.93 = 3.14 and the soft one 0.79.
        EXPECT_NEAR(c.restitution * (approach - 0.5f), rebound, 0.05f);
        // Both go before the next case, which builds its ground and ball in the same places.
        DestroyFractylEntity(ball);
        DestroyFractylEntity(ground);
        Steps(2);
    }
}

TEST_F(StepTest, StackOfThreeBoxesStandsTenSecondsAsOneIsland)
{
    IFtEntity* ground = Ground();
    std::vector<RigidBody*> boxes;
    // The centres start at 0.51, 1.51 and 2.51: the lowest box has a gap of 0.01 to the ground,
    // while the boxes above just touch.
    for (int i = 0; i < 3; ++i)
        boxes.push_back(Body(Make("box", {0.5f, 0.5f, 0.5f}, {0, 0, 0.5f + 1.0f * i + 0.01f}, "dead")));

    for (int step = 0; step < 1200; ++step)
    {
        // Checked after every single step, so a failure names the first step that produced a bad
        // number.
        Steps(1);
        for (RigidBody* b : boxes)
            ASSERT_TRUE(Finite(b->position) && Finite(b->linearVelocity) && Finite(b->angularVelocity))
                << "step " << step;
    }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(0.5f + i, boxes[i]->position.z, 0.2f) << i;
        EXPECT_NEAR(0.0f, boxes[i]->position.x, 0.05f) << i;
        EXPECT_NEAR(0.0f, boxes[i]->position.y, 0.05f) << i;
    }

    const ConstraintSolver& solver = *World().Solver();
    ASSERT_EQ(1u, solver.IslandCount());
    const ConstraintIsland& island = solver.Island(0);
    // Three boxes and the ground, held together by three contacts: ground to first box, first to
    // second, second to third.
    EXPECT_EQ(4u, island.bodies.size());
    EXPECT_EQ(3u, island.constraints.size());
    for (RigidBody* b : boxes)
        EXPECT_NE(island.bodies.end(), std::find(island.bodies.begin(), island.bodies.end(), b));
    EXPECT_NE(island.bodies.end(), std::find(island.bodies.begin(), island.bodies.end(), Body(ground)));
}

TEST_F(StepTest, BoxPushedAlongTheGroundSlidesToACoulombStop)
{
    // Friction 0.5 on both: the contact's friction is 0.5, so the box should stop after
    // v^2 / (2 mu g) and keep flat while it slides.
    Ground();
    RigidBody* box = Body(Make("box", {0.5f, 0.5f, 0.5f}, {-3, 0, 0.5f}));
    // Half a second to settle, so that the slide is measured from rest on the ground.
    Steps(60);
    const glm::vec3 start = box->position;
    const float speed = 5.0f, mu = 0.5f, g = 9.8f;
    box->SetLinearVelocity({speed, 0, 0});

    float tilt = 0.0f;
    // Stays -1 until the speed first drops below 0.01, and keeps that first step. A box that never
    // stops gives a negative time and fails the last check.
    int stoppedAt = -1;
    for (int step = 0; step < 360; ++step)
    {
        Steps(1);
        tilt = std::max(tilt, TiltDegrees(*box));
        if (stoppedAt < 0 && glm::length(box->linearVelocity) < 0.01f)
            stoppedAt = step;
    }
    // 25 / 9.8 is about 2.55, so the box ends near x = -0.45, still on the ground. The stop is due
    // after about 1.02 s, or 122 of the 360 steps.
    const float expected = speed * speed / (2.0f * mu * g);
    EXPECT_NEAR(expected, box->position.x - start.x, 0.2f * expected);
    EXPECT_NEAR(0.0f, box->position.y - start.y, 0.01f);
    EXPECT_LT(tilt, 2.0f);
    // Coulomb's stop comes after v / (mu g) seconds.
    EXPECT_NEAR(speed / (mu * g), stoppedAt * World().timeStep, 0.2f * speed / (mu * g));
}

TEST_F(StepTest, ColumnOfTenOffsetBoxesStandsTenSeconds)
{
    // Each box 2 cm further along x than the one below: a leaning column that still stands.
    Ground();
    std::vector<RigidBody*> boxes;
    std::vector<glm::vec3> starts;
    for (int i = 0; i < 10; ++i)
    {
        // The nine upper boxes have their common centre 0.02 * 5 = 0.1 along x from the lowest
        // box's centre, well within its half width of 0.5, so the column can balance.
        starts.push_back({0.02f * i, 0, 0.5f + i});
        boxes.push_back(Body(Make("box", {0.5f, 0.5f, 0.5f}, starts.back())));
    }
    Steps(1200);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        // Each box is held to its own starting place, so a column that leans further or sinks
        // fails even if it does not fall.
        EXPECT_LT(glm::length(boxes[i]->position - starts[i]), 0.1f);
        EXPECT_LT(TiltDegrees(*boxes[i]), 2.0f);
    }
}

TEST_F(StepTest, PyramidOfTwentyBoxesHoldsThirtySeconds)
{
    // Rows of 6, 5, 4, 3 and 2 boxes, each row on the gaps of the one below.
    Ground();
    std::vector<RigidBody*> boxes;
    std::vector<glm::vec3> starts;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 6 - row; ++i)
        {
            // Row 0 runs from x = -2.5 to 2.5 and row 1 from -2 to 2, so each box is centred over
            // the joint between two below. Neighbours in a row are 1 apart and just touch.
            starts.push_back({i - (5 - row) * 0.5f, 0, 0.5f + row});
            boxes.push_back(Body(Make("box", {0.5f, 0.5f, 0.5f}, starts.back())));
        }
    ASSERT_EQ(20u, boxes.size());
    Steps(3600);
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(glm::length(boxes[i]->position - starts[i]), 0.1f);
        EXPECT_LT(TiltDegrees(*boxes[i]), 2.0f);
    }
}

TEST_F(StepTest, FreeFallMatchesTheIntegrationExactly)
{
    IFtEntity* ball = Make("sphere", {0.5f, 0.5f, 0.5f}, {1, 2, 3});
    RigidBody* body = Body(ball);
    body->SetLinearVelocity({0.5f, 0, 1});
    body->SetAngularVelocity({0, 0, 2});

    // A second copy of the motion, started from the same state and advanced beside the body with
    // the same arithmetic.
    glm::vec3 p(1, 2, 3), v(0.5f, 0, 1);
    glm::quat q(1, 0, 0, 0);
    const float dt = World().timeStep;
    const glm::vec3 g(0, 0, -9.8f);
    for (int step = 0; step < 120; ++step)
    {
        Steps(1);
        // Velocity is updated before position, so the position moves with the new velocity. The
        // other order, or a regrouped expression, could give different bits and fail the exact
        // comparisons.
        v += (1.0f * g) * dt;
        p += v * dt;
        // The angular velocity (0, 0, 2) as a quaternion with no real part; half its product with
        // q is the rate of change of q.
        const glm::quat spin = 0.5f * (glm::quat(0, 0, 0, 2) * q);
        q = q + spin * dt;
        // Adding the change makes q slightly longer than 1, so it is scaled back each step.
        q = q / glm::length(q);
        ASSERT_EQ(v, body->linearVelocity) << step;
        ASSERT_EQ(p, body->position) << step;
        ASSERT_EQ(q, body->orientation) << step;
    }
    // The collider must have followed the body to its last position.
    EXPECT_EQ(p, static_cast<FtEntity*>(ball)->collider->position);
}

TEST_F(StepTest, TriggerGivesRecordsAndChangesNoTrajectory)
{
    int triggerTag = 7;
    IFtEntity* free = Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 3});
    IFtEntity* passing = Make("sphere", {0.5f, 0.5f, 0.5f}, {5, 0, 3});
    // Bodyless and reaching from z = -1 to 1, below the second sphere only; the first falls freely
    // as the reference.
    Make("box", {2, 2, 1}, {5, 0, 0}, "dead", false, true, &triggerTag);

    int recordSteps = 0;
    for (int step = 0; step < 240; ++step)
    {
        Steps(1);
        const auto records = Records();
        for (const FtCollisionRecord& r : records)
        {
            EXPECT_FALSE(r.isNewContact);
            EXPECT_EQ(glm::vec3(0.0f), r.contactNormal);
            // Exactly one side of each record is the trigger, and that side has no body.
            EXPECT_TRUE((r.userDataA == &triggerTag) != (r.userDataB == &triggerTag));
            EXPECT_EQ(r.userDataA == &triggerTag ? 0 : 1, r.hasBodyA);
        }
        recordSteps += records.empty() ? 0 : 1;
        // Only z is compared because the spheres fall at different x; the velocities must match in
        // full.
        ASSERT_EQ(Body(free)->position.z, Body(passing)->position.z) << step;
        ASSERT_EQ(Body(free)->linearVelocity, Body(passing)->linearVelocity) << step;
    }
    // The sphere overlaps the trigger while its centre falls from 1.5 to -1.5, between about 0.55
    // s and 0.96 s, which is some 48 steps.
    EXPECT_GT(recordSteps, 30);
    // The trigger must not have left a contact with the solver, neither active nor pending.
    EXPECT_EQ(0, World().Solver()->Active().count + World().Solver()->Pending().count);
}

TEST_F(StepTest, AnUpdateWithoutAStepKeepsThePreviousRecords)
{
    Ground();
    // Starts 0.05 deep in the ground, so the very first step already has a contact.
    Make("box", {0.5f, 0.5f, 0.5f}, {0, 0, 0.45f});
    Steps(1);
    const auto records = Records();
    ASSERT_EQ(1u, records.size());
    EXPECT_TRUE(records[0].isNewContact);

    m_world->Update(0.004f); // less than a step: nothing runs
    const auto again = Records();
    ASSERT_EQ(1u, again.size());
    EXPECT_TRUE(again[0].isNewContact);
    EXPECT_EQ(records[0].contactNormal, again[0].contactNormal);

    // 0.004 + 0.0044 = 0.0084 is just over one step of 1/120 s, about 0.0083.
    m_world->Update(0.0044f); // with the kept 0.004 s a step runs: the contact is no longer new
    const auto next = Records();
    ASSERT_EQ(1u, next.size());
    EXPECT_FALSE(next[0].isNewContact);
}

TEST_F(StepTest, RayCastFindsBodiesWhereTheStepsLeftThem)
{
    Ground();
    IFtEntity* ball = Make("sphere", {0.5f, 0.5f, 0.5f}, {3, 0, 10});
    Steps(60); // half a second of free fall: about 1.2 lower
    const float z = Body(ball)->position.z;
    ASSERT_LT(z, 9.0f);
    Collider* collider = static_cast<FtEntity*>(ball)->collider;
    // A level ray at the ball's present height hits it, while one at its starting height of 10
    // passes over its top at about 9.3. A collider left behind would give the opposite.
    EXPECT_EQ(collider, FtRayCast({-5, 0, z}, {1, 0, 0}));
    EXPECT_EQ(nullptr, FtRayCast({-5, 0, 10}, {1, 0, 0}));
    // The ground lies under the ball on this ray, so the nearer collider must be the one returned.
    EXPECT_EQ(collider, FtRayCast({3, 0, 20}, {0, 0, -1}));
}
