// The duck boss's leaves: where its waves start and how they move, the slams of its three stages
// with their emitters, shakes and sounds, the timing of the sweeps, the walk and the jumps; and
// what the leaves do when a part of the boss or a prototype is missing.

#include "Tests/Core/LeafTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
using Testing::LeafAgent;
using Testing::SameRotation;

/// How a wave should leave the boss.
struct Wave
{
    float radius;
    float height;
    float speed;
};
constexpr Wave kRing{5.0f, 0.6f, 10.0f};
constexpr Wave kSweep{35.0f, 0.6f, 25.0f};
constexpr Wave kFan{40.0f, 3.1f, 25.0f};

/// The angle in degrees a wave moves along.
float Heading(const Entity* wave)
{
    const glm::vec3 velocity = wave->GetComponent<TranslatorComponent>()->velocity;
    return std::atan2(velocity.y, velocity.x) / 0.017453292f;
}

class DuckBossLeaves : public Testing::LeafTest
{
protected:
    LeafAgent& Duck() { return BossAgent("DUCK"); }
    static glm::vec3& Position(const LeafAgent& boss) { return Part<Transform>(boss.blackboard.owner).pos; }
    static std::vector<SFX_Event>& Sounds(const LeafAgent& boss)
    {
        return Part<AudioComponent>(boss.blackboard.owner).sfxQueue;
    }

    /// The wave starts out from the centre along the angle at the wave's own height, turned its way,
    /// and moves on for ever through its body.
    static void ExpectWave(Entity* wave, const glm::vec3& centre, float degrees, const Wave& shape)
    {
        SCOPED_TRACE(testing::Message() << "wave at " << degrees);
        const float angle = glm::radians(degrees);
        const glm::vec2 way(std::cos(angle), std::sin(angle));
        const Transform& transform = Part<Transform>(wave);
        EXPECT_NEAR(transform.pos.x, centre.x + way.x * shape.radius, 1e-4f);
        EXPECT_NEAR(transform.pos.y, centre.y + way.y * shape.radius, 1e-4f);
        EXPECT_EQ(transform.pos.z, shape.height);
        EXPECT_TRUE(SameRotation(transform.rotation, glm::angleAxis(angle, glm::vec3(0, 0, 1))));
        const TranslatorComponent& translator = Part<TranslatorComponent>(wave);
        EXPECT_EQ(translator.mode, tm_VelocityDuration);
        EXPECT_TRUE(translator.usePhysics);
        EXPECT_NEAR(translator.velocity.x, way.x * shape.speed, 1e-4f);
        EXPECT_NEAR(translator.velocity.y, way.y * shape.speed, 1e-4f);
        EXPECT_EQ(translator.velocity.z, 0.0f);
        EXPECT_EQ(translator.duration, -1.0f);
    }
    void ClearClones() { Singleton<CreateEntity>()->entityIds.clear(); }
};

TEST_F(DuckBossLeaves, TheRingHasEightWaves45DegreesApartFromAWholeAngle)
{
    for (const unsigned seed : {1u, 7u, 12345u})
    {
        SCOPED_TRACE(seed);
        LeafAgent& duck = Duck();
        Part<Transform>(duck.blackboard.owner).rotation = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
        std::srand(seed);
        const int first = std::rand() % 45;
        std::srand(seed);
        ASSERT_EQ(duck.Run("DuckBossStage2Slam"), BT::BH_SUCCESS);

        const std::vector<Entity*> waves = ClonesOf("DUCK_BOSS_STAGE2_WAVE");
        ASSERT_EQ(waves.size(), 8u);
        for (int k = 0; k < 8; ++k)
            ExpectWave(waves[k], Position(duck), static_cast<float>(first + 45 * k), kRing);
        EXPECT_GE(first, 0);
        EXPECT_LE(first, 44);

        // The collider lies under the boss by its height and is turned as the boss
        const std::vector<Entity*> slam = ClonesOf("DUCK_BOSS_STAGE2_SLAM_COLLIDER");
        ASSERT_EQ(slam.size(), 1u);
        EXPECT_EQ(Part<Transform>(slam[0]).pos, glm::vec3(10, 20, 3.5f));
        EXPECT_TRUE(
            SameRotation(Part<Transform>(slam[0]).rotation, Part<Transform>(duck.blackboard.owner).rotation));
        EXPECT_EQ(Sounds(duck), std::vector<SFX_Event>{PLAY_BOSS_DUCK_SMALLSPLASH});
        ClearClones();
    }
}

TEST_F(DuckBossLeaves, SlamsRaiseTheirEmittersOnlyLowDown)
{
    // The duck is 2.5 wide and 1.5 high: stage 1 lowers by the width and bursts below 3, stage 2 by
    // the height and below 4
    struct Case
    {
        const char* leaf;
        const char* emitter;
        float bossZ;
        float slamZ;
        bool burst;
    } cases[] = {{"DuckBossStage1Slam", "EMITTER_WATER_BURST_MEDIUM", 5.5f, 3.0f, false},
                 {"DuckBossStage1Slam", "EMITTER_WATER_BURST_MEDIUM", 5.25f, 2.75f, true},
                 {"DuckBossStage2Slam", "EMITTER_WATER_BURST_LARGE", 5.5f, 4.0f, false},
                 {"DuckBossStage2Slam", "EMITTER_WATER_BURST_LARGE", 5.25f, 3.75f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.leaf << " at " << c.bossZ);
        // The first stage's slam is the duck's weapon's; the second the boss's own
        const bool weapon = std::string(c.leaf) == "DuckBossStage1Slam";
        LeafAgent& duck = weapon ? Wield(Clone("DUCK"), Clone("DUCK_SLAM")) : Duck();
        Position(duck).z = c.bossZ;
        ASSERT_EQ(duck.Run(c.leaf), BT::BH_SUCCESS);

        const std::vector<Entity*> slam = ClonesOf(weapon ? "HITBOX" : "DUCK_BOSS_STAGE2_SLAM_COLLIDER");
        ASSERT_EQ(slam.size(), 1u);
        EXPECT_EQ(Part<Transform>(slam[0]).pos, glm::vec3(10, 20, c.slamZ));
        const std::vector<Entity*> bursts = ClonesOf(c.emitter);
        ASSERT_EQ(bursts.size(), c.burst ? 1u : 0u);
        if (c.burst)
        {
            EXPECT_EQ(Part<Transform>(bursts[0]).pos, glm::vec3(10, 20, c.slamZ));
        }
        if (weapon)
        {
            EXPECT_EQ(Part<Explode>(slam[0]).damage, 25);
            EXPECT_EQ(Sounds(duck), std::vector<SFX_Event>{PLAY_WATERSPLASH_TINY});
        }
        ClearClones();
    }
}

TEST_F(DuckBossLeaves, SweepsSpawnEachTimeTheirTimerRunsOutAndAtMostOncePerTick)
{
    struct Case
    {
        const char* leaf;
        float dt;
        /// Ticks between two waves, and the tick of the first.
        int every;
        int first;
        float from;
        float step;
    } cases[] = {{"DuckBossStage3SmallWaveA", 1.0f / 30.0f, 2, 2, -80.0f, 10.0f},
                 {"DuckBossStage3SmallWaveB", 1.0f / 30.0f, 2, 2, 80.0f, -10.0f},
                 {"DuckBossStage3SmallWaveA", 0.05f, 2, 2, -80.0f, 10.0f},
                 {"DuckBossStage3SmallWaveB", 1.0f, 1, 1, 80.0f, -10.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.leaf << " at dt " << c.dt);
        LeafAgent& duck = Duck();
        ASSERT_TRUE(duck.Start(c.leaf));

        // 17 waves, one on each expiry of the timer; the last tick succeeds
        const int lastTick = c.first + 16 * c.every;
        for (int tick = 1; tick <= lastTick; ++tick)
        {
            const BT::Status status = duck.Tick(c.dt);
            EXPECT_EQ(status, tick == lastTick ? BT::BH_SUCCESS : BT::BH_RUNNING) << "tick " << tick;
            const bool spawns = tick >= c.first && (tick - c.first) % c.every == 0;
            const int expected = tick < c.first ? 0 : 1 + (tick - c.first) / c.every;
            ASSERT_EQ(ClonesOf("DUCK_BOSS_STAGE2_WAVE").size(), static_cast<size_t>(expected))
                << "tick " << tick;
            if (spawns)
                ExpectWave(ClonesOf("DUCK_BOSS_STAGE2_WAVE").back(), Position(duck),
                           c.from + c.step * static_cast<float>(expected - 1), kSweep);
        }
        ClearClones();
    }
}

TEST_F(DuckBossLeaves, TheTwoFansCoverTheFrontIn12AndAHalfDegreeSteps)
{
    CameraShakeComponent& shake = *Singleton<CameraShakeComponent>();
    for (const bool shaking : {true, false})
    {
        SCOPED_TRACE(shaking);
        LeafAgent& duck = Duck();
        Position(duck).z = 8.0f;
        shake.isShaking = shaking;
        ASSERT_EQ(duck.Run("DuckBossStage3SlamA"), BT::BH_SUCCESS);
        EXPECT_EQ(ClonesOf("DUCK_BOSS_STAGE3_WAVE").size(), 5u);
        ASSERT_EQ(duck.Run("DuckBossStage3SlamB"), BT::BH_SUCCESS);

        // Together 9 waves from -50° to 50°, at their own height whatever the boss's
        std::vector<Entity*> waves = ClonesOf("DUCK_BOSS_STAGE3_WAVE");
        ASSERT_EQ(waves.size(), 9u);
        std::sort(waves.begin(), waves.end(),
                  [](const Entity* a, const Entity* b) { return Heading(a) < Heading(b); });
        for (int k = 0; k < 9; ++k)
            ExpectWave(waves[k], Position(duck), -50.0f + 12.5f * static_cast<float>(k), kFan);

        // A short shake that leaves a running one running, and a big splash per slam
        EXPECT_EQ(shake.timer, 0.2f);
        EXPECT_EQ(shake.amplitude, 0.5f);
        EXPECT_EQ(shake.frequency, 60.0f);
        EXPECT_EQ(shake.isShaking, shaking);
        EXPECT_EQ(Sounds(duck), std::vector<SFX_Event>(2, PLAY_BOSS_DUCK_BIGSPLASH));
        ClearClones();
    }
}

TEST_F(DuckBossLeaves, TheSecondStagesShakeStartsAfresh)
{
    CameraShakeComponent& shake = *Singleton<CameraShakeComponent>();
    shake.isShaking = true;
    ASSERT_EQ(Duck().Run("DuckBossStage2Slam"), BT::BH_SUCCESS);
    EXPECT_EQ(shake.timer, 1.0f);
    EXPECT_EQ(shake.amplitude, 1.0f);
    EXPECT_EQ(shake.frequency, 30.0f);
    EXPECT_FALSE(shake.isShaking);
}

TEST_F(DuckBossLeaves, CallsAndTheWalk)
{
    LeafAgent& duck = Duck();
    CharacterController& controller = Part<CharacterController>(duck.blackboard.owner);
    EXPECT_EQ(duck.Run("DuckBossStage3MoveAnimation"), BT::BH_SUCCESS);
    EXPECT_EQ(controller.moveRight, 1.0f);
    EXPECT_EQ(duck.Run("DuckBossStage3StopAnimation"), BT::BH_SUCCESS);
    EXPECT_EQ(controller.moveRight, 0.0f);
    EXPECT_EQ(duck.Run("DuckBossStage3AttackQuack"), BT::BH_SUCCESS);
    EXPECT_EQ(duck.Run("DuckBossStage3LongQuack"), BT::BH_SUCCESS);
    EXPECT_EQ(Sounds(duck), (std::vector<SFX_Event>{PLAY_BOSS_DUCK_ATTACK, PLAY_BOSS_DUCK_QUACKLONG}));
}

TEST_F(DuckBossLeaves, AJumpAndAFallAreMovesOfTheTransformThatTheWaitSeesEnd)
{
    struct Case
    {
        const char* leaf;
        float goalZ;
        float duration;
    } cases[] = {{"DuckBossStage3Jump", 10.0f, 1.0f}, {"DuckBossStage3Fall", 0.0f, 0.2f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.leaf);
        LeafAgent& duck = Duck();
        TranslatorComponent& translator = Part<TranslatorComponent>(duck.blackboard.owner);
        translator.usePhysics = true;

        // An idle translator is on the ground at once
        EXPECT_EQ(duck.Run("DuckBossStage3WaitForGround"), BT::BH_SUCCESS);
        ASSERT_EQ(duck.Run(c.leaf), BT::BH_SUCCESS);
        EXPECT_EQ(translator.mode, tm_PositionDuration);
        EXPECT_EQ(translator.lockAxes, glm::vec3(0, 0, 1));
        EXPECT_FALSE(translator.usePhysics);
        EXPECT_EQ(translator.position, glm::vec3(10, 20, c.goalZ));
        EXPECT_EQ(translator.duration, c.duration);

        // The wait runs until the translator routine ends the move
        ASSERT_TRUE(duck.Start("DuckBossStage3WaitForGround"));
        EXPECT_EQ(duck.Tick(0.1f), BT::BH_RUNNING);
        EXPECT_EQ(duck.Tick(0.1f), BT::BH_RUNNING);
        translator.mode = tm_None;
        EXPECT_EQ(duck.Tick(0.1f), BT::BH_SUCCESS);
    }
}

TEST_F(DuckBossLeaves, WithoutWhatTheyNeedTheLeavesFailAndSpawnNothing)
{
    const char* const leaves[] = {
        "DuckBossStage1Slam",      "DuckBossStage2Slam",          "DuckBossStage3AttackQuack",
        "DuckBossStage3LongQuack", "DuckBossStage3MoveAnimation", "DuckBossStage3StopAnimation",
        "DuckBossStage3Jump",      "DuckBossStage3Fall",          "DuckBossStage3WaitForGround",
        "DuckBossStage3SlamA",     "DuckBossStage3SlamB"};
    // A boss of none of the parts: every leaf fails, the stage-1 slam also for want of a weapon
    LeafAgent& bare = BossAgent("MARKER");
    for (const char* leaf : leaves)
        EXPECT_EQ(bare.Run(leaf), BT::BH_FAILURE) << leaf;
    LeafAgent& duck = Duck();
    EXPECT_EQ(duck.Run("DuckBossStage1Slam"), BT::BH_FAILURE);

    // A sweep fails when its wave is due and the wave's prototype cannot move
    D().RemoveComponent(D().GetEntityDef("DUCK_BOSS_STAGE2_WAVE"), "TranslatorComponent");
    ASSERT_TRUE(duck.Start("DuckBossStage3SmallWaveA"));
    EXPECT_EQ(duck.Tick(0.03f), BT::BH_RUNNING);
    EXPECT_EQ(duck.Tick(0.03f), BT::BH_FAILURE);
    EXPECT_EQ(duck.Run("DuckBossStage2Slam"), BT::BH_FAILURE);

    // A missing wave or emitter prototype
    D().ChangeEntityDefName(D().GetEntityDef("DUCK_BOSS_STAGE3_WAVE"), "GONE_WAVE");
    EXPECT_EQ(duck.Run("DuckBossStage3SlamA"), BT::BH_FAILURE);
    D().ChangeEntityDefName(D().GetEntityDef("EMITTER_WATER_BURST_MEDIUM"), "GONE_BURST");
    LeafAgent& armed = Wield(Clone("DUCK"), Clone("DUCK_SLAM"));
    Position(armed).z = 3.0f;
    EXPECT_EQ(armed.Run("DuckBossStage1Slam"), BT::BH_FAILURE);

    for (const char* prototype : {"HITBOX", "DUCK_BOSS_STAGE2_SLAM_COLLIDER", "DUCK_BOSS_STAGE2_WAVE",
                                  "GONE_WAVE", "EMITTER_WATER_BURST_LARGE"})
        EXPECT_TRUE(ClonesOf(prototype).empty()) << prototype;
    EXPECT_TRUE(Sounds(duck).empty());
    EXPECT_TRUE(Sounds(armed).empty());
    EXPECT_EQ(Part<TranslatorComponent>(duck.blackboard.owner).mode, tm_None);
    EXPECT_EQ(Singleton<CameraShakeComponent>()->timer, -1.0f);
}
} // namespace
