// Translators and rotators: their modes, how a mode starts and ends, and what they carry.

#include "Game/RotatorRoutine.h"
#include "Game/TranslatorRoutine.h"
#include "Tests/Game/GameTest.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace
{
using Testing::ExpectNear;

// The tests order a move by writing mode and its parameters straight into the component, then step
// the routine with a chosen delta time. That keeps every timer and distance predictable by hand.
class TranslatorTest : public Testing::GameTest
{
protected:
    TranslatorRoutine& Routine() { return Get<TranslatorRoutine>("TranslatorRoutine"); }

    /// A platform at the origin with a fake body, announced.
    Entity* Platform()
    {
        // The fakes must exist before the announcement, because the routine already locks the
        // body's rotation in OnEntityCreated.
        Entity* platform = Clone("PLATFORM");
        m_body = &NewBody(platform);
        m_physics = &NewPhysicsEntity(platform);
        Routine().OnEntityCreated(platform);
        return platform;
    }
    static TranslatorComponent& T(Entity* e) { return *e->GetComponent<TranslatorComponent>(); }
    static glm::vec3& Position(Entity* e) { return e->GetComponent<Transform>()->pos; }

    // Both point at the fakes of the platform made last, so a test that makes several platforms
    // can no longer reach the earlier ones through them.
    Testing::FakeBody* m_body = nullptr;
    Testing::FakePhysicsEntity* m_physics = nullptr;
};

TEST_F(TranslatorTest, APositionInATimeMovesEvenlyAndStopsOnceTheTimeRunsOut)
{
    Entity* platform = Platform();
    // Taking the calls here also empties the record, so the count at the end of the test covers
    // the updates alone.
    EXPECT_EQ(m_body->Take(), std::vector<std::string>{"LockRotation"}) << "at announcement";
    TranslatorComponent& t = T(platform);
    t.mode = tm_PositionDuration;
    t.position = glm::vec3(10, 0, 10);
    t.duration = 2.0f;
    // A 1 lets the axis move and a 0 holds it, so z stays at 0 although the goal has z = 10.
    t.lockAxes = glm::vec3(1, 1, 0);
    // The x velocity is 10 / 2 s = 5, which gives 1.25 a frame and 10 after eight frames. The
    // timer is then exactly 0, and a mode ends below 0, so it takes a ninth update. That one ends
    // the mode without moving the platform further.
    for (int frame = 0; frame < 8; ++frame)
        Routine().Update(0.25f);
    ExpectNear(Position(platform), glm::vec3(10, 0, 0));
    EXPECT_EQ(t.mode, tm_PositionDuration) << "the timer is at 0, not below";
    Routine().Update(0.25f);
    ExpectNear(Position(platform), glm::vec3(10, 0, 0));
    EXPECT_EQ(t.mode, tm_None);
    EXPECT_EQ(t.activeMode, tm_None);
    EXPECT_EQ(m_physics->position, Position(platform));
    EXPECT_EQ(m_body->Take().size(), 9u) << "the rotation is locked every frame";
}

TEST_F(TranslatorTest, APositionAtASpeedEndsExactlyOnItsGoal)
{
    Entity* platform = Platform();
    TranslatorComponent& t = T(platform);
    t.mode = tm_PositionSpeed;
    t.position = glm::vec3(1, 0, 0);
    t.speed = 3.0f;
    Routine().Update(0.1f);
    ExpectNear(t.velocity, glm::vec3(3, 0, 0));
    // At 0.3 a frame the platform stands near 0.9 after three updates. The fourth would carry it
    // to 1.2, past the goal, so it is put on the goal instead; hence the exact comparison below
    // rather than a near one.
    Routine().Update(0.1f);
    Routine().Update(0.1f);
    EXPECT_EQ(t.mode, tm_PositionSpeed);
    Routine().Update(0.1f);
    EXPECT_EQ(Position(platform), glm::vec3(1, 0, 0));
    EXPECT_EQ(t.mode, tm_None);
}

TEST_F(TranslatorTest, AnEntityAtASpeedKeepsSnappingOntoItUntilItIsGone)
{
    Entity* target = Clone("EFFECT");
    Entity* platform = Platform();
    TranslatorComponent& t = T(platform);
    t.mode = tm_EntitySpeed;
    t.target = target->GetId();
    t.speed = 10.0f;
    // The platform can cover 10 * 0.1 = 1 a frame while the target moves on by 0.5, so it catches
    // up in every update. Unlike a fixed position, reaching an entity does not end the mode; the
    // loss of the target does.
    for (int frame = 1; frame <= 5; ++frame)
    {
        Position(target) = glm::vec3(0.5f * frame, 0, 0);
        Routine().Update(0.1f);
        EXPECT_EQ(Position(platform), Position(target));
        EXPECT_EQ(t.mode, tm_EntitySpeed);
    }
    // Marking is enough: the routine treats a target flagged for destruction as gone, before the
    // entity is released.
    D().MarkEntityDestroy(target);
    Routine().Update(0.1f);
    EXPECT_EQ(t.mode, tm_None);
}

// With usePhysics the routine leaves the Transform and the physics entity's position alone and
// hands the velocity to the body, where (1, 0, 0) arrives as (2, 0, 0).
TEST_F(TranslatorTest, WithPhysicsTheBodyGetsTheVelocities)
{
    Entity* platform = Platform();
    TranslatorComponent& t = T(platform);
    t.usePhysics = true;
    t.mode = tm_VelocityDuration;
    t.velocity = glm::vec3(1, 0, 0);
    t.duration = 0.25f;
    // Drops the LockRotation of the announcement, so that the list below starts with the first
    // update.
    m_body->Take();
    // The timer goes 0.15, 0.05, -0.05, so the mode ends in the third frame, which still sends the
    // full velocity. The body would keep that velocity by itself, so the next update without a
    // mode has to send zero.
    for (int frame = 0; frame < 3; ++frame)
        Routine().Update(0.1f);
    EXPECT_EQ(m_body->Take(), (std::vector<std::string>{"LockRotation", "SetLinearVelocity(2,0,0)",
                                                        "LockRotation", "SetLinearVelocity(2,0,0)",
                                                        "LockRotation", "SetLinearVelocity(2,0,0)"}));
    EXPECT_EQ(t.mode, tm_None);
    EXPECT_EQ(Position(platform), glm::vec3(0.0f)) << "the body moves it, not the routine";
    EXPECT_EQ(m_physics->positionCalls, 0);
    Routine().Update(0.1f);
    EXPECT_EQ(m_body->Take(), (std::vector<std::string>{"LockRotation", "SetLinearVelocity(0,0,0)"}));
}

TEST_F(TranslatorTest, ACharacterOnAMovingTranslatorMovesWithIt)
{
    Entity* platform = Platform();
    Entity* rider = Clone("BARE_CHARACTER");
    IdCollider(platform);
    IdCollider(rider);
    // The contact is put into the platform's own collider, which is where the routine finds its
    // riders.
    platform->GetComponent<Collider>()->contacts.push_back(Contact(rider, platform));
    T(platform).mode = tm_VelocityDuration;
    T(platform).velocity = glm::vec3(1, 2, 0);
    Routine().Update(0.1f);
    // The rider gets the velocity itself, not the distance of this frame, which would be (0.1,
    // 0.2, 0).
    EXPECT_EQ(rider->GetComponent<CharacterController>()->velocityMod, glm::vec3(1, 2, 0));
}

TEST_F(TranslatorTest, AModeOrderedAgainInTheFrameTheLastOneEndedStartsAfresh)
{
    // A jump ends in the frame its time runs out; the tree orders the fall in the same frame.
    Entity* platform = Platform();
    TranslatorComponent& t = T(platform);
    t.mode = tm_VelocityDuration;
    t.velocity = glm::vec3(0, 0, 1);
    t.duration = 0.2f;
    // The timer falls from 0.2 to 0.05 and then to -0.1, which ends the mode. activeMode has to be
    // cleared along with mode: the next order names the same mode, and a leftover value would make
    // it look like the one already running.
    Routine().Update(0.15f);
    Routine().Update(0.15f);
    ASSERT_EQ(t.mode, tm_None);
    EXPECT_EQ(t.activeMode, tm_None);

    t.mode = tm_VelocityDuration;
    t.velocity = glm::vec3(0, 0, -1);
    t.duration = 0.2f;
    const float before = Position(platform).z;
    // A fresh start leaves 0.2 - 0.15 = 0.05 on the timer. Had the old timer of -0.1 been kept,
    // the new move would have ended at once.
    Routine().Update(0.15f);
    EXPECT_EQ(t.mode, tm_VelocityDuration) << "its timer started again";
    EXPECT_NEAR(t.timer, 0.05f, 1e-6f);
    EXPECT_NEAR(Position(platform).z, before - 0.15f, 1e-6f);
}

// A mode needs a positive duration or speed, depending on its kind. Without it the routine reports
// the failed condition, ends the mode in the same update and leaves the platform where it is.
TEST_F(TranslatorTest, AModeThatCannotStartIsReportedAndEnded)
{
    struct Case
    {
        TranslatorMode mode;
        const char* expression;
    } cases[] = {{tm_PositionDuration, "translator->duration > 0.0f"},
                 {tm_PositionSpeed, "translator->speed > 0.0f"},
                 {tm_EntityDuration, "translator->duration > 0.0f"},
                 {tm_EntitySpeed, "translator->speed > 0.0f"}};
    Entity* target = Clone("EFFECT");
    Entity* platform = Platform();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        TranslatorComponent& t = T(platform);
        t.mode = c.mode;
        // Both values are zero in every case, so the reported expression shows which of them the
        // mode depends on.
        t.duration = 0.0f;
        t.speed = 0.0f;
        t.position = glm::vec3(5, 0, 0);
        t.target = target->GetId();
        Routine().Update(0.1f);
        EXPECT_TRUE(Expect(c.expression));
        EXPECT_EQ(t.mode, tm_None);
        EXPECT_EQ(Position(platform), glm::vec3(0.0f));
    }
}

// Covers the targets that offer no way to go. Normalising a zero offset would give NaN, which
// would spread into the velocity and the position; the exact comparisons would catch it, since NaN
// equals nothing.
TEST_F(TranslatorTest, ATargetWithoutTransformIsGoneAndOneAlreadyReachedGivesNoDirection)
{
    struct Case
    {
        const char* what;
        TranslatorMode mode;
        bool bareTarget; ///< a target without a Transform, else one at the platform's place
        TranslatorMode after;
    } cases[] = {
        {"position at a speed, already there", tm_PositionSpeed, false, tm_None},
        {"entity at a speed, on it", tm_EntitySpeed, false, tm_EntitySpeed},
        {"entity in a time, on it", tm_EntityDuration, false, tm_EntityDuration},
        {"entity at a speed, no Transform", tm_EntitySpeed, true, tm_None},
        {"entity in a time, no Transform", tm_EntityDuration, true, tm_None},
    };
    Entity* bare = Clone("SCRIPT");
    Entity* beside = Clone("EFFECT");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Entity* platform = Platform();
        Position(platform) = Position(beside) = glm::vec3(2, 3, 4);
        TranslatorComponent& t = T(platform);
        t.mode = c.mode;
        t.position = Position(platform);
        t.target = (c.bareTarget ? bare : beside)->GetId();
        t.speed = t.duration = 1.0f;
        // Two updates take 0.2 s of the 1 s duration, so a timed mode that has ended by then ended
        // for want of a Transform, not of time.
        Routine().Update(0.1f);
        Routine().Update(0.1f);
        EXPECT_EQ(t.mode, c.after);
        EXPECT_EQ(t.velocity, glm::vec3(0.0f)) << "no direction to normalise";
        EXPECT_EQ(Position(platform), glm::vec3(2, 3, 4));
    }
}

class RotatorTest : public Testing::GameTest
{
protected:
    RotatorRoutine& Routine() { return Get<RotatorRoutine>("RotatorRoutine"); }

    Entity* Turner()
    {
        Entity* turner = Clone("TURNER");
        // The quaternion takes w first, so this is the identity. Starting from it lets Yaw read
        // back just what the routine has turned.
        turner->GetComponent<Transform>()->rotation = glm::quat(1, 0, 0, 0);
        m_physics = &NewPhysicsEntity(turner);
        Routine().OnEntityCreated(turner);
        return turner;
    }
    static RotatorComponent& R(Entity* e) { return *e->GetComponent<RotatorComponent>(); }
    static glm::quat& Rotation(Entity* e) { return e->GetComponent<Transform>()->rotation; }
    /// The yaw in degrees of a rotation about z only.
    static float Yaw(const glm::quat& q) { return glm::degrees(2.0f * std::atan2(q.z, q.w)); }

    Testing::FakePhysicsEntity* m_physics = nullptr;
};

// Differences lie between -180 and 180, so 350 to 10 is +20 across the full turn, and an exact
// half turn such as 10 to 190 comes out as -180.
TEST_F(RotatorTest, AnglesWrapIntoAFullTurnAndTheShortestDifferenceIsTaken)
{
    struct Case
    {
        float from, to, difference;
    } differences[] = {{10, 190, -180}, {350, 10, 20}, {0, 90, 90}, {90, 0, -90}, {0, 270, -90}, {0, 0, 0}};
    for (const Case& c : differences)
    {
        SCOPED_TRACE(c.from);
        const glm::vec3 d =
            RotatorRoutine::ShortestDifference(glm::vec3(c.from, 0, c.from), glm::vec3(c.to, 0, c.to));
        EXPECT_FLOAT_EQ(d.x, c.difference);
        EXPECT_FLOAT_EQ(d.z, c.difference);
    }
    ExpectNear(RotatorRoutine::Wrap(glm::vec3(-10, 370, 360)), glm::vec3(350, 10, 360));
    // Near 1e9 neighbouring floats lie 64 apart, so no exact angle can be expected there, and the
    // test asks for the range alone.
    const glm::vec3 far = RotatorRoutine::Wrap(glm::vec3(720, 1e9f, -1e9f));
    EXPECT_EQ(far.x, 360.0f) << "lowered while above 360 only";
    EXPECT_TRUE(far.y >= 0.0f && far.y <= 360.0f);
    EXPECT_TRUE(far.z >= 0.0f && far.z <= 360.0f);
    EXPECT_TRUE(std::isinf(RotatorRoutine::Wrap(glm::vec3(std::numeric_limits<float>::infinity())).x))
        << "and an angle that is not finite is left as it is, not stepped for ever";
    // The target is 1 to the side along y and 1 up, which makes a pitch of 45 and a yaw of 90; the
    // roll stays 0.
    ExpectNear(RotatorRoutine::LookAngles(glm::vec3(0.0f), glm::vec3(0, 1, 1)), glm::vec3(0, 45, 90));
}

TEST_F(RotatorTest, AFixedRotationWithoutDurationTurnsAtOnce)
{
    Entity* turner = Turner();
    RotatorComponent& r = R(turner);
    r.prevAngles = glm::vec3(0, 0, 350);
    r.rotation = glm::vec3(0, 0, 10);
    r.duration = 0.0f;
    r.mode = rm_FixedRotationDuration;
    // With a duration of 0 the whole difference is turned in one update, whatever its step: 350 to
    // 10 is +20, so prevAngles becomes 370 and the identity rotation gets a yaw of 20.
    Routine().Update(0.1f);
    EXPECT_EQ(r.prevAngles, glm::vec3(0, 0, 370)) << "angles are wrapped only while a mode runs";
    EXPECT_NEAR(Yaw(Rotation(turner)), 20.0f, 1e-4f);
    EXPECT_EQ(r.mode, rm_None);
    EXPECT_EQ(m_physics->orientation, Rotation(turner));
}

TEST_F(RotatorTest, TheLastFrameOfATimedTurnStillTurnsAWholeFrame)
{
    // A quarter turn in 1 s, in frames of 1/32 s that add up exactly: the timer reaches 0 after 32
    // frames, runs out in the 33rd, which still turns.
    Entity* turner = Turner();
    RotatorComponent& r = R(turner);
    r.rotation = glm::vec3(0, 0, 90);
    r.duration = 1.0f;
    r.mode = rm_FixedRotationDuration;
    int frames = 0;
    // The limit of 100 frames keeps a mode that never ends from hanging the test.
    while (r.mode != rm_None && frames < 100)
    {
        Routine().Update(1.0f / 32.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 33);
    // A frame turns 90 / 32 = 2.8125 degrees, and 33 of them make 92.8125. The turn is not cut
    // back to its goal of 90.
    EXPECT_FLOAT_EQ(r.prevAngles.z, 33 * 90.0f / 32);
    EXPECT_NEAR(Yaw(Rotation(turner)), 92.8125f, 1e-3f);
    EXPECT_EQ(m_physics->orientationCalls, 33);
}

TEST_F(RotatorTest, AnAngularVelocityWithoutDurationSpinsForEver)
{
    Entity* turner = Turner();
    RotatorComponent& r = R(turner);
    r.angularVelocity = glm::vec3(0, 0, 90);
    r.mode = rm_AngularVelocity;
    // Twenty frames of 9 degrees make 180, where z of the quaternion is sin(90) = 1. Its sign is
    // dropped because q and -q are the same rotation.
    for (int frame = 0; frame < 20; ++frame)
        Routine().Update(0.1f);
    EXPECT_NEAR(std::fabs(Rotation(turner).z), 1.0f, 1e-5f) << "half a turn";
    for (int frame = 0; frame < 100; ++frame)
        Routine().Update(0.1f);
    EXPECT_EQ(r.mode, rm_AngularVelocity);
    // Angles are wrapped to at most 360 before the step of 9 degrees is added, which gives the
    // upper bound of 369.
    EXPECT_TRUE(r.prevAngles.z >= 0.0f && r.prevAngles.z <= 369.0f) << "kept near a full turn";
}

TEST_F(RotatorTest, TurningPitchesAndRollsAboutTheEntitysOwnAxes)
{
    const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    const glm::quat turned = RotatorRoutine::Turn(yaw, glm::vec3(10, 20, 30), 0.5f);
    // Yaw is multiplied from the left, about the world's z, while pitch and roll come from the
    // right, about the entity's own axes. Half a second of (10, 20, 30) gives 5, 10 and 15
    // degrees. Pitch is negated because a positive turn about y would lower the forward x axis.
    const glm::quat expected = glm::angleAxis(glm::radians(15.0f), glm::vec3(0, 0, 1)) * yaw *
                               glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(5.0f), glm::vec3(1, 0, 0));
    EXPECT_NEAR(glm::dot(turned, expected), 1.0f, 1e-6f);
}

TEST_F(RotatorTest, LookingAtAnEntityCoversAShareOfTheRestEachSecondUntilItIsGone)
{
    Entity* target = Clone("EFFECT");
    target->GetComponent<Transform>()->pos = glm::vec3(0, 10, 0); // a yaw of 90
    Entity* turner = Turner();
    RotatorComponent& r = R(turner);
    r.target = target->GetId();
    r.duration = 2.0f;
    r.mode = rm_LookEntityDuration;
    Routine().Update(0.5f);
    ExpectNear(r.angularVelocity, glm::vec3(0, 0, 45));
    EXPECT_NEAR(r.prevAngles.z, 22.5f, 1e-4f);
    // The velocity is worked out anew from what is left: 67.5 / 2 s = 33.75 a second, or 16.875 in
    // this half second. The turn therefore slows down as it nears the target.
    Routine().Update(0.5f);
    EXPECT_NEAR(r.prevAngles.z, 22.5f + (90.0f - 22.5f) / 4.0f, 1e-4f);
    EXPECT_EQ(r.mode, rm_LookEntityDuration);

    D().MarkEntityDestroy(target);
    Routine().Update(0.5f);
    EXPECT_EQ(r.mode, rm_None);

    // The target is still the destroyed one, yet the duration is what gets reported.
    r.duration = 0.0f;
    r.mode = rm_LookEntityDuration;
    Routine().Update(0.5f);
    EXPECT_TRUE(Expect("rotator->duration > 0.0f"));
    EXPECT_EQ(r.mode, rm_None);
}

TEST_F(RotatorTest, ALookAtATargetWithoutTransformEndsAndOneAtItsOwnPlaceTurnsToAFixedAngle)
{
    Entity* turner = Turner();
    RotatorComponent& r = R(turner);
    r.target = Clone("SCRIPT")->GetId();
    r.duration = 1.0f;
    r.mode = rm_LookEntityDuration;
    Routine().Update(0.5f);
    EXPECT_EQ(r.mode, rm_None);
    EXPECT_EQ(Rotation(turner), glm::quat(1, 0, 0, 0));

    // A target where the turner stands gives the look angles (0, 0, 0), never a NaN.
    Entity* onIt = Clone("EFFECT");
    onIt->GetComponent<Transform>()->pos = turner->GetComponent<Transform>()->pos;
    // The routine reckons from prevAngles, not from the quaternion, which is still the identity
    // here. From 90 to the look angle 0 in 1 s is -90 a second, so half a second leaves 45.
    r.prevAngles = glm::vec3(0, 0, 90);
    r.target = onIt->GetId();
    r.mode = rm_LookEntityDuration;
    Routine().Update(0.5f);
    EXPECT_EQ(r.mode, rm_LookEntityDuration);
    ExpectNear(r.angularVelocity, glm::vec3(0, 0, -90));
    EXPECT_NEAR(r.prevAngles.z, 45.0f, 1e-4f);
}

TEST_F(RotatorTest, ALookOrderedAgainInTheFrameTheLastOneEndedTurnsByItsOwnVelocity)
{
    // Two looks of a boss's eye: the second is ordered in the frame in which the first ended.
    Entity* turner = Turner();
    RotatorComponent& r = R(turner);
    r.rotation = glm::vec3(0, 0, 30);
    r.duration = 0.2f;
    r.mode = rm_FixedRotationDuration;
    // The first turn runs at 30 / 0.2 = 150 a second. Two whole frames of 0.15 s bring it to 45,
    // past its goal of 30, and the second one ends the mode.
    Routine().Update(0.15f);
    Routine().Update(0.15f);
    ASSERT_EQ(r.mode, rm_None);

    r.rotation = glm::vec3(0, 0, 0);
    // The duration of 0.2 carries over from the first order. Going from 45 back to 0 in that time
    // needs -225 a second, so a leftover +150 would show at once.
    r.mode = rm_FixedRotationDuration;
    Routine().Update(0.15f);
    EXPECT_LT(r.angularVelocity.z, 0.0f) << "turning back, not on by the first look's velocity";
    EXPECT_NEAR(r.angularVelocity.z, -45.0f / 0.2f, 1e-3f);
}

TEST_F(RotatorTest, ModesWithoutStepsKeepTheRotation)
{
    Entity* turner = Turner();
    const glm::quat start = Rotation(turner);
    for (RotatorMode mode :
         {rm_FixedRotationSpeed, rm_LookPositionDuration, rm_LookPositionSpeed, rm_LookEntitySpeed})
    {
        R(turner).mode = mode;
        // A velocity that would visibly turn the entity, to show that these modes do not apply it.
        R(turner).angularVelocity = glm::vec3(10, 20, 30);
        Routine().Update(0.5f);
        EXPECT_EQ(Rotation(turner), start);
    }
}
} // namespace
