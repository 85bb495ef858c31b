/*
 * Checks the character controller mostly through the exact, ordered list of calls it makes on a
 * fake body. A test gets an announced character from Character(), writes the controller's input,
 * lock and timer fields, and runs Frame(), which does one Update and returns the calls logged
 * since the last Take(). Animation is checked through the request list, which the routine appends
 * to and nothing empties unless Requested() is called. No physics or animation system runs here,
 * so a test sets the playing clip itself.
 */
#include "Game/CharacterControllerRoutine.h"
#include "Tests/Game/GameTest.h"

#include <glm/geometric.hpp>

namespace
{
using Calls = std::vector<std::string>;

class CharacterControllerTest : public Testing::GameTest
{
protected:
    /// An announced character on a fake body; the lock of the announcement is forgotten.
    Entity* Character(const std::string& prototype = "CHARACTER")
    {
        Entity* character = Clone(prototype);
        // The body has to be in place before the announcement, which already calls LockRotation on
        // it.
        m_body = &NewBody(character);
        Routine().OnEntityCreated(character);
        m_body->Take();
        m_c = character->GetComponent<CharacterController>();
        m_animation = character->GetComponent<AnimationController>();
        return character;
    }

    CharacterControllerRoutine& Routine()
    {
        return Get<CharacterControllerRoutine>("CharacterControllerRoutine");
    }
    // 1/16 is exact in binary, so timers add up without rounding and frame counts can be checked
    // exactly.
    Calls Frame(float dt = 1.0f / 16.0f)
    {
        Routine().Update(dt);
        return m_body->Take();
    }
    // Takes the requests out as it reads them, so the next call sees only those made since.
    std::vector<AnimationType> Requested()
    {
        std::vector<AnimationType> clips;
        for (const AnimationRequest& request : m_animation->requests)
            clips.push_back(request.requestedAnim);
        m_animation->requests.clear();
        return clips;
    }

    // These three are null until Character() runs, and point at the character it made last.
    Testing::FakeBody* m_body = nullptr;
    CharacterController* m_c = nullptr;
    AnimationController* m_animation = nullptr;
};

// The calls that close a frame in every controller state tested here. A fully locked frame stops
// before them.
const Calls kFinish = {"SetAngularVelocity(0,0,0)", "LockRotation"};

// Takes the first list by value, so shared constants such as kFinish are never changed.
Calls With(Calls calls, const Calls& more)
{
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

TEST_F(CharacterControllerTest, AnnouncedCharactersCannotTipOver)
{
    // Built by hand, since Character() would throw away the very call this test looks for.
    Entity* character = Clone("CHARACTER");
    Testing::FakeBody& body = NewBody(character);
    Routine().OnEntityCreated(character);
    EXPECT_EQ(body.Take(), Calls{"LockRotation"});
}

// At 1/16 s a frame, a 0.2 s knockback lasts four frames and a 1 s stun sixteen.
TEST_F(CharacterControllerTest, AKnockbackThenAStunSetTheVelocityFrameByFrame)
{
    Character();
    m_c->controllerState = e_knockbackControl;
    m_c->knockbackVelocity = glm::vec3(3.0f, -4.0f, 5.0f);
    m_c->knockbackDuration = 0.2f;
    m_c->stunDuration = 1.0f;

    const Calls push = {"SetLinearVelocityX(3)", "SetLinearVelocityY(-4)"};
    // The vertical push is set in the first frame only; setting it again each frame would hold the
    // character rising at 5.
    EXPECT_EQ(Frame(), With(With({"SetLinearVelocityZ(5)"}, push), kFinish));
    // Three frames make 0.1875 s, still short of 0.2; the fourth reaches 0.25 and switches to the
    // stun.
    for (int frame = 2; frame <= 4; ++frame)
        EXPECT_EQ(Frame(), With(push, kFinish)) << "knockback frame " << frame;
    EXPECT_EQ(m_c->controllerState, e_stunnedControl);
    EXPECT_EQ(m_c->knockbackVelocity, glm::vec3(0.0f));
    EXPECT_EQ(m_c->knockbackDuration, 0.0f);
    // The 0.05 s of overshoot is dropped, not carried over, so the stun gets its full sixteen
    // frames.
    EXPECT_EQ(m_c->controlStateTime, 0.0f);
    EXPECT_EQ(m_c->stunDuration, 1.0f);

    // The sixteenth frame lands on exactly 1.0 s, and reaching the duration is enough to end the
    // stun. That frame still zeroes the velocity; normal control begins in the next.
    for (int frame = 1; frame <= 16; ++frame)
        EXPECT_EQ(Frame(), With({"SetLinearVelocity(0,0,0)"}, kFinish)) << "stun frame " << frame;
    EXPECT_EQ(m_c->controllerState, e_normalControl);
    EXPECT_EQ(m_c->stunDuration, 0.0f);

    EXPECT_EQ(Frame(),
              With({"SetLinearVelocityX(0)", "SetLinearVelocityY(0)", "SetLinearVelocityZ(0)"}, kFinish));
}

TEST_F(CharacterControllerTest, AStunThatEndsLeavesNoKnockbackVelocity)
{
    Character();
    m_c->controllerState = e_stunnedControl;
    // Shorter than one frame of 0.0625 s, so a single Frame() ends the stun.
    m_c->stunDuration = 0.05f;
    m_c->knockbackVelocity = glm::vec3(9.0f);
    Frame();
    EXPECT_EQ(m_c->controllerState, e_normalControl);
    EXPECT_EQ(m_c->knockbackVelocity, glm::vec3(0.0f));
}

TEST_F(CharacterControllerTest, DiagonalInputMovesAtExactlyTheSpeed)
{
    Character();
    m_c->moveForward = 1.0f;
    m_c->moveRight = 1.0f;
    m_c->speed = 50.0f;
    Frame();
    // Without normalizing, input (1, 1) would move at about 70.7. Only x and y are measured,
    // leaving vertical speed out.
    EXPECT_FLOAT_EQ(glm::length(glm::vec2(m_body->velocity)), 50.0f);
    EXPECT_FLOAT_EQ(m_c->direction.x, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(m_c->direction.y, -std::sqrt(0.5f))
        << "forward is (0, -1) until the camera says otherwise";
}

TEST_F(CharacterControllerTest, AJumpStartsOnlyOnTheGround)
{
    Character();
    m_c->jumpSpeed = 7.0f;
    m_c->jump = true;
    // The vertical velocity is set to 0 before the jump speed is added; the other way round, the
    // jump would be wiped out.
    EXPECT_EQ(Frame(), With({"SetLinearVelocityX(0)", "SetLinearVelocityY(0)", "SetLinearVelocityZ(0)",
                             "AddLinearVelocityZ(7)"},
                            kFinish));
    EXPECT_TRUE(m_c->jumping);
    EXPECT_FALSE(m_c->grounded);
    EXPECT_FALSE(m_c->jump);
    ASSERT_EQ(m_animation->requests.size(), 1u);
    EXPECT_EQ(m_animation->requests[0].requestedAnim, e_jumpAnim);
    EXPECT_EQ(m_animation->requests[0].requestedDuration, 0.95f);
    EXPECT_FALSE(m_animation->requests[0].loop);

    // In the air a request is dropped in the same frame, never kept for the landing.
    m_c->jump = true;
    const Calls calls = Frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddLinearVelocityZ(7)"), 0);
    EXPECT_FALSE(m_c->jump);
}

TEST_F(CharacterControllerTest, AJumpWaitsOutStunsAndLocks)
{
    Character();
    m_c->jumpSpeed = 7.0f;
    m_c->jump = true;
    m_c->fullyLocked = true;
    m_c->velocityMod = glm::vec3(2.0f, 0.0f, 0.0f);
    // A full lock stops horizontal movement only: no vertical call, no rotation calls, and the
    // pending jump is left alone.
    EXPECT_EQ(Frame(), (Calls{"SetLinearVelocityX(0)", "SetLinearVelocityY(0)"}));
    EXPECT_TRUE(m_c->jump);
    EXPECT_EQ(m_c->velocityMod.x, 2.0f) << "the extra velocity waits for the lock to end";

    m_c->fullyLocked = false;
    m_c->controllerState = e_stunnedControl;
    m_c->stunDuration = 0.05f;
    Frame();
    // The stun ended within this frame, but the jump is not handled until the next one, the first
    // under normal control.
    EXPECT_TRUE(m_c->jump);

    const Calls calls = Frame();
    EXPECT_EQ(calls.front(), "SetLinearVelocityX(0)") << "the stun cleared the extra velocity";
    EXPECT_FALSE(m_c->jump);
    EXPECT_TRUE(m_c->jumping);
}

TEST_F(CharacterControllerTest, APositionLockMovesByTheExtraVelocityForOneFrame)
{
    Character();
    m_c->positionLock = true;
    m_c->moveForward = 1.0f;
    m_c->velocityMod = glm::vec3(1.5f, 2.5f, 9.0f);
    // Walk is set as the playing clip so that the lock has a reason to ask for idle.
    m_animation->currAnim.requestedAnim = e_walk;
    Frame();
    // The forward input is ignored: at any positive speed it would have pulled y below 2.5.
    EXPECT_EQ(m_body->velocity.x, 1.5f);
    EXPECT_EQ(m_body->velocity.y, 2.5f);
    EXPECT_EQ(m_body->velocity.z, 0.0f) << "the vertical part is never applied";
    ASSERT_EQ(m_animation->requests.size(), 1u);
    EXPECT_EQ(m_animation->requests[0].requestedAnim, e_idle);
    EXPECT_FALSE(m_animation->requests[0].loop);

    // The extra velocity was used up by the first frame, so the character now stands still.
    Frame();
    EXPECT_EQ(m_body->velocity.x, 0.0f);
}

TEST_F(CharacterControllerTest, WalkAndIdleAreAskedForAsTheClipChanges)
{
    Character();
    m_c->moveRight = 1.0f;
    Frame();
    EXPECT_EQ(Requested(), std::vector<AnimationType>{e_walk});

    // No new requests while the clip is already right; idle every frame while it is still walk.
    m_animation->currAnim.requestedAnim = e_walk;
    Frame();
    EXPECT_TRUE(Requested().empty());
    m_c->moveRight = 0.0f;
    Frame();
    Frame();
    EXPECT_EQ(Requested(), (std::vector<AnimationType>{e_idle, e_idle}));
    m_animation->currAnim.requestedAnim = e_idle;
    Frame();
    EXPECT_TRUE(Requested().empty());
}

TEST_F(CharacterControllerTest, WithoutAnAnimationControllerItMovesAndJumpsAlone)
{
    // Requested() cannot be used in this test, as it reads through the animation controller.
    Character("BARE_CHARACTER");
    m_c->moveRight = 1.0f;
    m_c->jump = true;
    m_c->jumpSpeed = 3.0f;
    Frame();
    // The 50 is the controller's speed as cloned, since the test sets none; the 3 is the jump
    // added to a vertical velocity of 0.
    EXPECT_EQ(m_body->velocity, glm::vec3(50.0f, 0.0f, 3.0f));
}

struct FlagCase
{
    const char* what;
    glm::vec2 input; ///< moveRight, moveForward
    // Which sign a flag blocks differs by axis: e_posCFlag stops movement along +x, but along -y.
    collisionFlag x;
    collisionFlag y;
    glm::vec2 velocity;
};

class CollisionFlags : public CharacterControllerTest, public ::testing::WithParamInterface<FlagCase>
{
};

// With the default axes, moveRight moves along +x and moveForward along -y.
TEST_P(CollisionFlags, AFlagBlocksItsAxisInOneDirection)
{
    Character();
    // At speed 1 the expected velocity is simply the direction, or 0 on a blocked axis.
    m_c->speed = 1.0f;
    m_c->moveRight = GetParam().input.x;
    m_c->moveForward = GetParam().input.y;
    m_c->xCollisionFlag = GetParam().x;
    m_c->yCollisionFlag = GetParam().y;
    Frame();
    EXPECT_EQ(glm::vec2(m_body->velocity), GetParam().velocity);
}

// For example, input {0, 1} is forward and would give a velocity of (0, -1). With e_posCFlag on y
// it becomes (0, 0); with e_negCFlag it passes unchanged, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    CharacterController, CollisionFlags,
    ::testing::Values(FlagCase{"x plus blocks plus", {1, 0}, e_posCFlag, e_neutralCFlag, {0, 0}},
                      FlagCase{"x plus lets minus", {-1, 0}, e_posCFlag, e_neutralCFlag, {-1, 0}},
                      FlagCase{"x minus blocks minus", {-1, 0}, e_negCFlag, e_neutralCFlag, {0, 0}},
                      FlagCase{"y plus blocks minus", {0, 1}, e_neutralCFlag, e_posCFlag, {0, 0}},
                      FlagCase{"y minus blocks plus", {0, -1}, e_neutralCFlag, e_negCFlag, {0, 0}},
                      FlagCase{"y minus lets minus", {0, 1}, e_neutralCFlag, e_negCFlag, {0, -1}}),
    Testing::CaseName<FlagCase>);
} // namespace
