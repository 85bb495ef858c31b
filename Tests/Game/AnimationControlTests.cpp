// The animation-control routine: facing to yaw, and the queue of animation requests.

#include "Game/AnimationControlRoutine.h"
#include "Graphics/ResourceManager.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationRoutine.h"
#include "Meshvault/BinFileDeseralizer.h"
#include "Meshvault/Model.h"
#include "Tests/Game/GameTest.h"
#include "Tests/Graphics/DrawnGameTest.h"
#include "Tools/ModelWriter/Shapes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Drives the control routine alone, on one character with eight clips. No animation routine runs
// beside it, so a test that wants to see a new restart must first clear restartCurrentAnimation
// itself, as Playing does.
class AnimationControlTest : public Testing::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // One clip of each animation type, each of its own length; the attacks last 0.5 s.
        const float lengths[] = {2.0f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.6f};
        // Sized by m_clips, so the table of lengths needs an entry for each of its eight clips.
        for (std::size_t i = 0; i < m_clips.size(); ++i)
            m_clips[i].duration = lengths[i];
        // The clips are appended in the order of the animation types, because a type serves as the
        // index into the list. The component only points at them; they live in the fixture.
        m_character = Clone("ANIMATED");
        for (AnimationData& clip : m_clips)
            Animation().animations.push_back({{}, &clip});
        // Announced by hand, after the clips are in place.
        Routine().OnEntityCreated(m_character);
    }

    AnimationControlRoutine& Routine() { return Get<AnimationControlRoutine>("AnimationControlRoutine"); }
    AnimationComponent& Animation() { return *m_character->GetComponent<AnimationComponent>(); }
    AnimationController& Controller() { return *m_character->GetComponent<AnimationController>(); }
    // Queues a request behind those already waiting. The defaults ask for the clip at its own
    // length, played once and without a starting blend; a duration of zero or less means the
    // clip's length.
    void Request(AnimationType clip, float duration = -1.0f, bool loop = false, float blend = 0.0f)
    {
        AnimationRequest request;
        request.requestedAnim = clip;
        request.requestedDuration = duration;
        request.loop = loop;
        request.blendFactor = blend;
        Controller().requests.push_back(request);
    }
    /// The controller plays the clip, as it did since the last restart.
    void Playing(AnimationType clip)
    {
        // The controller and the component each remember the current clip, so both are set. The
        // time since the last change and the duration of the last request stay as they were.
        Controller().currAnim.requestedAnim = clip;
        Animation().currentAnimation = clip;
        Animation().restartCurrentAnimation = false;
    }

    std::array<AnimationData, 8> m_clips;
    Entity* m_character = nullptr;
};

TEST_F(AnimationControlTest, TheFacingBecomesTheYawOfTheTransform)
{
    struct Case
    {
        glm::vec2 direction;
        // The expected values are those of atan2(x, -y): (0, -1) gives 0, (1, 0) gives a quarter
        // turn and (0, 1) a half turn. No direction at all also gives pi, because negating 0.0f
        // makes a negative zero.
        float yaw;
    } cases[] = {{{1, 0}, kPi / 2}, {{0, -1}, 0.0f}, {{0, 0}, kPi}, {{-1, 0}, -kPi / 2}, {{0, 1}, kPi}};
    // A character without animation turns as well.
    Entity* plain = Clone("CHARACTER");
    Routine().OnEntityCreated(plain);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw);
        EXPECT_FLOAT_EQ(AnimationControlRoutine::FacingYaw(c.direction), c.yaw);
        for (Entity* e : {m_character, plain})
            e->GetComponent<CharacterController>()->direction = c.direction;
        // No time passes, so the turn has to be immediate and not spread over frames.
        Routine().Update(0.0f);
        for (Entity* e : {m_character, plain})
        {
            const glm::quat& q = e->GetComponent<Transform>()->rotation;
            // A turn about z by the yaw is the quaternion (0, 0, sin(yaw/2), cos(yaw/2)); for pi/2
            // both parts are about 0.707.
            EXPECT_FLOAT_EQ(q.z, std::sin(c.yaw / 2));
            // Computed from the float yaw instead of written as a constant: for pi the cosine is a
            // tiny non-zero number, and a comparison with a plain 0 would fail.
            EXPECT_FLOAT_EQ(q.w, std::cos(c.yaw / 2));
            EXPECT_EQ(q.x, 0.0f);
            EXPECT_EQ(q.y, 0.0f);
        }
    }
}

TEST_F(AnimationControlTest, RequestsOfThePlayingClipAreDropped)
{
    Playing(e_walk);
    Request(e_walk);
    Request(e_walk);
    Routine().Update(0.1f);
    // Both are removed in a single update and cause no restart, so a walk requested in every frame
    // plays on smoothly.
    EXPECT_TRUE(Controller().requests.empty());
    EXPECT_FALSE(Animation().restartCurrentAnimation);
}

TEST_F(AnimationControlTest, AWalkWaitsForTheAttackUnlessItIsInterrupted)
{
    Playing(e_walk);
    Request(e_attackSwing, 0.5f);
    Routine().Update(0.1f);
    EXPECT_EQ(Animation().currentAnimation, e_attackSwing) << "a walk gives way at once";
    EXPECT_EQ(Animation().previousAnimation, e_walk);

    // The walk waits for the attack's half second, counted from the attack's start.
    Request(e_walk, -1.0f, true, 0.25f);
    // Takes the part of the animation routine, which clears the flag when it starts the clip. The
    // flag found set further down then belongs to the walk.
    Animation().restartCurrentAnimation = false;
    // The update that started the attack set the timer to zero, so these frames reach 0.4 s; had
    // its own 0.1 s been counted, the attack would be over by now.
    for (int frame = 0; frame < 4; ++frame)
        Routine().Update(0.1f);
    EXPECT_EQ(Animation().currentAnimation, e_attackSwing) << "0.4 s into the attack";
    // Brings the timer to 0.51 s. The extra 0.01 keeps the result clear of float rounding at
    // exactly 0.5.
    Routine().Update(0.11f);
    EXPECT_EQ(Animation().currentAnimation, e_walk);
    EXPECT_TRUE(Animation().restartCurrentAnimation);
    // The request asked for a loop, which is the opposite of playing only once.
    EXPECT_FALSE(Animation().playOnlyOnce);
    EXPECT_EQ(Animation().blendFactor, 0.25f);
    // Starting a clip resets the timer to zero; the 0.01 s beyond the attack's end is not carried
    // over.
    EXPECT_EQ(Controller().timeSinceLastAnimChange, 0.0f);

    // An interruption lets the next request in at once, and is used up.
    Request(e_attackCharge, 0.5f);
    Routine().Update(0.1f);
    Request(e_idle);
    // Without this the idle would wait, since only 0.1 s of the charge's 0.5 s has passed.
    Controller().interuptAnim = true;
    Routine().Update(0.1f);
    EXPECT_EQ(Animation().currentAnimation, e_idle);
    // The flag covers one change only. If it stayed set, the next attack could be cut short as
    // well.
    EXPECT_FALSE(Controller().interuptAnim);
    EXPECT_TRUE(Animation().playOnlyOnce);
}

TEST_F(AnimationControlTest, TheSpeedFitsTheClipIntoTheRequestedDuration)
{
    struct Case
    {
        float requested;
        float speed;
        // The speed is the clip's 0.5 s divided by the request: 0.5 / 0.25 = 2 and 0.5 / 1 = 0.5.
        // For -1 and 0 the clip runs at normal speed and counts as its own 0.5 s.
        float duration; ///< what the controller counts the request as
    } cases[] = {{0.25f, 2.0f, 0.25f}, {1.0f, 0.5f, 1.0f}, {-1.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        // Back to idle for each case: while the swing is playing, another request for it would be
        // dropped. Idle gives way at once, so no time has to pass first.
        Playing(e_idle);
        Request(e_attackSwing, c.requested);
        Routine().Update(0.1f);
        EXPECT_EQ(Animation().animationSpeed, c.speed);
        EXPECT_EQ(Controller().currAnim.requestedDuration, c.duration);
    }
}

TEST_F(AnimationControlTest, ARequestForAClipTheModelLacksIsDropped)
{
    // Leaves only the first three clips, so neither type requested below has an entry and using it
    // as an index would read outside the list.
    Animation().animations.resize(3);
    Playing(e_idle);
    for (AnimationType clip : {e_animInvald, e_jumpAnim})
    {
        SCOPED_TRACE(static_cast<int>(clip));
        Request(clip);
        Routine().Update(0.1f);
        // The request must leave the queue even though it cannot be played, or it would block
        // those behind it.
        EXPECT_TRUE(Controller().requests.empty());
        EXPECT_EQ(Animation().currentAnimation, e_idle);
        EXPECT_EQ(Controller().currAnim.requestedAnim, e_idle);
        EXPECT_FALSE(Animation().restartCurrentAnimation);
    }
}

TEST_F(AnimationControlTest, WithoutAnAnimationTheQueueIsLeftAlone)
{
    // This prototype has a controller with a queue but no AnimationComponent to play anything.
    Entity* plain = Clone("CHARACTER");
    Routine().OnEntityCreated(plain);
    AnimationController& controller = *plain->GetComponent<AnimationController>();
    controller.requests.push_back(AnimationRequest{});
    Routine().Update(0.1f);
    EXPECT_EQ(controller.requests.size(), 1u);
    // Even the timer stands still, so the update skips the whole animation part for such a
    // character.
    EXPECT_EQ(controller.timeSinceLastAnimChange, 0.0f);
}

// With the asset pipeline: the animation routine plays what the control routine starts.
class AnimationPipelineTest : public Testing::DrawnGameTest
{
};

TEST_F(AnimationPipelineTest, AWalkRequestStartsTheWalkClipWithTheRequestsBlend)
{
    // A limb whose clip 1, the walk, lasts 0.8 s.
    std::vector<ModelWriter::Clip> clips;
    // Only the walk lasts 0.8 s. Fitted into 0.4 s it needs speed 2, while either 1 s clip would
    // need 2.5, so the speed checked below also shows which clip was measured.
    for (int i = 0; i < 3; ++i)
        clips.push_back(ModelWriter::Bend(2, 1.0f, {1, 0, 0}, 30.0f * (i + 1), i == 1 ? 0.8f : 1.0f, 3));
    const std::vector<unsigned char> bytes =
        ModelWriter::EncodeModel(ModelWriter::LimbModel(2, 1.0f, 0.25f, std::move(clips)));
    BinFileDeseralizer file("Walker.bin", bytes);
    // Registered before Start, because the prototype's Render component refers to the model by
    // this name.
    ResourceManager::Get().RegisterResource(Model::Load(file), "Walker");
    Start(Testing::GameTestDesign() + Testing::Prototype("WALKER",
                                                         {"Transform", "Render", "AnimationComponent",
                                                          "CharacterController", "AnimationController"},
                                                         {{"Render", "prototype = Walker,scene,none"}}));

    Entity* walker = D().CloneEntity("WALKER");
    Frame(0.0f); // announced: the animation routine gives it its clips
    AnimationComponent& animation = *walker->GetComponent<AnimationComponent>();
    // Stops the test if the clips were not handed over, as the walk request would then be dropped.
    ASSERT_EQ(animation.animations.size(), 3u);

    AnimationRequest walk;
    walk.requestedAnim = e_walk;
    walk.requestedDuration = 0.4f;
    walk.loop = true;
    walk.blendFactor = 0.3f;
    walker->GetComponent<AnimationController>()->requests.push_back(walk);
    // One frame runs both routines: the control routine starts the walk, and the animation routine
    // after it takes the restart and advances the blend.
    Frame(0.05f);
    EXPECT_EQ(animation.currentAnimation, e_walk);
    EXPECT_EQ(animation.previousAnimation, e_idle);
    EXPECT_EQ(animation.animationSpeed, 2.0f) << "0.8 s of clip in 0.4 s";
    EXPECT_FALSE(animation.restartCurrentAnimation) << "the animation routine took the restart";
    EXPECT_EQ(animation.currentTime, 0.0f) << "the cross-fade holds the new clip at its start";
    // The blend begins at the requested 0.3, not at zero, and already moves on by this frame's
    // 0.05 s.
    EXPECT_FLOAT_EQ(animation.blendFactor, 0.3f + animation.blendSpeed * 0.05f) << "from the request's blend";
}
} // namespace
