// The duck boss's leaves: the slams of its first two stages, and in the third its walk, its calls,
// its jumps and the sweeps and fans of waves it sends across the arena. Every wave starts from the
// boss's position and is moved by its own translator.

#include "Game/BossBehaviors.h"

#include "Audio/AudioComponent.h"
#include "Core/Transform.h"
#include "Game/CameraShakeComponent.h"
#include "Game/LeafAccess.h"
#include "Game/Movement.h"
#include "Game/RotatorComponent.h"
#include "Physics/Collider.h"

#include <cstdlib>

namespace
{
constexpr const char* kMediumBurst = "EMITTER_WATER_BURST_MEDIUM";
constexpr const char* kLargeBurst = "EMITTER_WATER_BURST_LARGE";
constexpr const char* kStage2Collider = "DUCK_BOSS_STAGE2_SLAM_COLLIDER";
constexpr const char* kSmallWave = "DUCK_BOSS_STAGE2_WAVE";
constexpr const char* kBigWave = "DUCK_BOSS_STAGE3_WAVE";

/// The stage-2 slam raises a burst below this height.
constexpr float kLargeBurstHeight = 4.0f;
/// Waves move until something ends them.
constexpr float kEndlessWave = -1.0f;
constexpr Leaf::WaveShape kRing{5.0f, 0.6f, 10.0f};
constexpr Leaf::WaveShape kSweep{35.0f, 0.6f, 25.0f};
constexpr Leaf::WaveShape kFan{40.0f, 3.1f, 25.0f};

/// The stage-2 ring: eight waves 45° apart, the first at one of 45 whole angles from 0.
constexpr int kRingWaves = 8;
constexpr float kRingSpacing = 45.0f;
constexpr int kRingStartAngles = 45;
/// Seconds between two waves of a sweep, and the sweep's angles.
constexpr float kSweepInterval = 0.05f;
constexpr float kSweepEdge = 80.0f;
constexpr float kSweepStep = 10.0f;
/// Degrees between two waves of a stage-3 fan.
constexpr float kFanSpacing = 25.0f;
/// How high a jump goes and how long the rise and the drop take.
constexpr float kJumpHeight = 5.0f;
constexpr float kRiseTime = 1.0f;
constexpr float kDropTime = 0.2f;

/// The wave prototype of that name when its clones can move; null otherwise.
EntityDef* WavePrototype(const char* name)
{
    EntityDef* prototype = Leaf::Prototype(name);
    return Leaf::Provides<Transform, TranslatorComponent>(prototype) ? prototype : nullptr;
}

/// Appends a call to the boss's AudioComponent; fails without one.
BT::Status Call(Blackboard* blackboard, SFX_Event sound)
{
    AudioComponent* audio = Leaf::Write<AudioComponent>(blackboard, Leaf::OwnerOf(blackboard));
    if (!audio)
        return BT::BH_FAILURE;
    audio->sfxQueue.push_back(sound);
    return BT::BH_SUCCESS;
}

/// Sets the boss's walking input; fails without its CharacterController.
BT::Status Walk(Blackboard* blackboard, float moveRight)
{
    CharacterController* controller = Leaf::Write<CharacterController>(blackboard, Leaf::OwnerOf(blackboard));
    if (!controller)
        return BT::BH_FAILURE;
    controller->moveRight = moveRight;
    return BT::BH_SUCCESS;
}

/// Starts a vertical move of the boss by rise units in the given time, carried out on its
/// Transform whatever the physics body does.
BT::Status Leap(Blackboard* blackboard, float rise, float duration)
{
    Entity* boss = Leaf::OwnerOf(blackboard);
    TranslatorComponent* translator = Leaf::Write<TranslatorComponent>(blackboard, boss);
    const Transform* at = Leaf::Read<Transform>(blackboard, boss);
    if (!translator || !at)
        return BT::BH_FAILURE;
    translator->mode = tm_PositionDuration;
    translator->lockAxes = glm::vec3(0.0f, 0.0f, 1.0f);
    translator->usePhysics = false;
    translator->position = at->pos + glm::vec3(0.0f, 0.0f, rise);
    translator->duration = duration;
    return BT::BH_SUCCESS;
}

/// One tick of a sweep that moves by step degrees per wave: a wave each time the timer runs out,
/// until the wave at the far edge.
BT::Status Sweep(Blackboard* blackboard, float& angle, float& timer, float step, float dt)
{
    timer -= dt;
    if (timer >= 0.0f)
        return BT::BH_RUNNING;
    const Transform* at = Leaf::Read<Transform>(blackboard, Leaf::OwnerOf(blackboard));
    EntityDef* wave = WavePrototype(kSmallWave);
    if (!at || !wave)
        return BT::BH_FAILURE;

    Leaf::SpawnWave(wave, at->pos, angle, kSweep, kEndlessWave);
    const bool last = step > 0.0f ? angle >= kSweepEdge : angle <= -kSweepEdge;
    if (last)
        return BT::BH_SUCCESS;
    timer = kSweepInterval;
    angle += step;
    return BT::BH_RUNNING;
}

/// A stage-3 slam: count big waves from the first angle on, a short shake and the big splash.
BT::Status SlamFan(Blackboard* blackboard, float firstAngle, int count)
{
    Entity* boss = Leaf::OwnerOf(blackboard);
    const Transform* at = Leaf::Read<Transform>(blackboard, boss);
    AudioComponent* audio = Leaf::Write<AudioComponent>(blackboard, boss);
    CameraShakeComponent* shake = Leaf::Singleton<CameraShakeComponent>();
    EntityDef* wave = WavePrototype(kBigWave);
    if (!at || !audio || !shake || !wave)
        return BT::BH_FAILURE;

    for (int k = 0; k < count; ++k)
        Leaf::SpawnWave(wave, at->pos, firstAngle + kFanSpacing * static_cast<float>(k), kFan, kEndlessWave);
    // A shake already running goes on with the new figures
    Leaf::ChangeShake(*shake, 0.2f, 0.5f, 60.0f);
    audio->sfxQueue.push_back(PLAY_BOSS_DUCK_BIGSPLASH);
    return BT::BH_SUCCESS;
}
} // namespace

BT::Status DuckBossStage1Slam(Blackboard* blackboard, float)
{
    AudioComponent* audio = Leaf::Write<AudioComponent>(blackboard, Leaf::OwnerOf(blackboard));
    if (!audio || !Leaf::SplashUnderOwner(blackboard, kMediumBurst))
        return BT::BH_FAILURE;
    audio->sfxQueue.push_back(PLAY_WATERSPLASH_TINY);
    return BT::BH_SUCCESS;
}

BT::Status DuckBossStage2Slam(Blackboard* blackboard, float)
{
    Entity* boss = Leaf::OwnerOf(blackboard);
    const Transform* at = Leaf::Read<Transform>(blackboard, boss);
    const Collider* collider = Leaf::Read<Collider>(blackboard, boss);
    AudioComponent* audio = Leaf::Write<AudioComponent>(blackboard, boss);
    CameraShakeComponent* shake = Leaf::Singleton<CameraShakeComponent>();
    EntityDef* slam = Leaf::Prototype(kStage2Collider);
    EntityDef* wave = WavePrototype(kSmallWave);
    if (!at || !collider || !audio || !shake || !Leaf::Provides<Transform>(slam) || !wave)
        return BT::BH_FAILURE;

    // The slam lies under the boss, lowered by its height; low down it raises a burst
    const glm::vec3 pos(at->pos.x, at->pos.y, at->pos.z - collider->scale.z);
    EntityDef* burst = pos.z < kLargeBurstHeight ? Leaf::Prototype(kLargeBurst) : nullptr;
    if (pos.z < kLargeBurstHeight && !Leaf::Provides<Transform>(burst))
        return BT::BH_FAILURE;
    if (!Leaf::CloneAt(slam, pos, at->rotation))
        return BT::BH_FAILURE;
    Leaf::CloneAt(burst, pos, at->rotation);

    // The ring turns by a random whole angle each slam
    const int first = std::rand() % kRingStartAngles;
    for (int k = 0; k < kRingWaves; ++k)
        Leaf::SpawnWave(wave, at->pos, static_cast<float>(first) + kRingSpacing * static_cast<float>(k),
                        kRing, kEndlessWave);

    Leaf::StartShake(*shake, 1.0f, 1.0f, 30.0f);
    audio->sfxQueue.push_back(PLAY_BOSS_DUCK_SMALLSPLASH);
    return BT::BH_SUCCESS;
}

template <int Direction> void DuckBossStage3SmallWave<Direction>::OnInitialize()
{
    m_angle = -kSweepEdge * static_cast<float>(Direction);
    m_timer = kSweepInterval;
}

template <int Direction> BT::Status DuckBossStage3SmallWave<Direction>::Update(float dt)
{
    return Sweep(m_blackboard, m_angle, m_timer, kSweepStep * static_cast<float>(Direction), dt);
}

template class DuckBossStage3SmallWave<1>;
template class DuckBossStage3SmallWave<-1>;

BT::Status DuckBossStage3AttackQuack(Blackboard* blackboard, float)
{
    return Call(blackboard, PLAY_BOSS_DUCK_ATTACK);
}

BT::Status DuckBossStage3LongQuack(Blackboard* blackboard, float)
{
    return Call(blackboard, PLAY_BOSS_DUCK_QUACKLONG);
}

BT::Status DuckBossStage3MoveAnimation(Blackboard* blackboard, float)
{
    return Walk(blackboard, 1.0f);
}

BT::Status DuckBossStage3StopAnimation(Blackboard* blackboard, float)
{
    return Walk(blackboard, 0.0f);
}

BT::Status DuckBossStage3Jump(Blackboard* blackboard, float)
{
    return Leap(blackboard, kJumpHeight, kRiseTime);
}

BT::Status DuckBossStage3Fall(Blackboard* blackboard, float)
{
    return Leap(blackboard, -kJumpHeight, kDropTime);
}

BT::Status DuckBossStage3WaitForGround(Blackboard* blackboard, float)
{
    const TranslatorComponent* translator =
        Leaf::Write<TranslatorComponent>(blackboard, Leaf::OwnerOf(blackboard));
    if (!translator)
        return BT::BH_FAILURE;
    return translator->mode != tm_None ? BT::BH_RUNNING : BT::BH_SUCCESS;
}

BT::Status DuckBossStage3SlamA(Blackboard* blackboard, float)
{
    return SlamFan(blackboard, -2.0f * kFanSpacing, 5);
}

BT::Status DuckBossStage3SlamB(Blackboard* blackboard, float)
{
    return SlamFan(blackboard, -1.5f * kFanSpacing, 4);
}
