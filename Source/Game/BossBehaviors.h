#pragma once
// The bosses' behaviour-tree leaves. The duck boss slams the ground, sends waves across the arena,
// quacks, walks and jumps; the frog boss's eyes choose players and its hands follow, slam and go
// home, eye and hand of a side taking turns through the tags of the global blackboard. The tree
// manager registers them under the names of "Core/BTNodeCatalogue.h". As the weapon leaves, each
// runs on the thread of the routine that ticks its tree and acts only through the routine's
// declared access, the Singleton's or a clone's own table; one that misses a component, a
// prototype or a tagged entity fails and changes nothing.

#include "Core/BTNodes.h"
#include "Core/CoreAPI.h"

// The duck boss.

/// The weapon's splash under the boss, with a medium water burst low down, and a tiny splash sound.
CORE_API BT::Status DuckBossStage1Slam(Blackboard* blackboard, float dt);
/// A slam collider under the boss, a large burst low down, a ring of eight waves from a random
/// whole angle, a camera shake and a small splash sound.
CORE_API BT::Status DuckBossStage2Slam(Blackboard* blackboard, float dt);

// A sweep of 17 waves across the boss's front, 10° apart, one each time its 0.05 s timer runs out;
// it succeeds on the tick of the last wave. Upwards (+1) it goes from -80° to 80°, downwards (-1)
// back. Main or worker thread, as its tree.
template <int Direction> class CORE_API DuckBossStage3SmallWave : public BT::Task
{
public:
    using Task::Task;
    void OnInitialize() override;
    BT::Status Update(float dt) override;

private:
    /// Degrees of the next wave.
    float m_angle = 0.0f;
    /// Seconds until the next wave.
    float m_timer = 0.0f;
};
using DuckBossStage3SmallWaveA = DuckBossStage3SmallWave<1>;
using DuckBossStage3SmallWaveB = DuckBossStage3SmallWave<-1>;

// The boss's calls and its walk: moveRight 1 walks, 0 stands.
CORE_API BT::Status DuckBossStage3AttackQuack(Blackboard* blackboard, float dt);
CORE_API BT::Status DuckBossStage3LongQuack(Blackboard* blackboard, float dt);
CORE_API BT::Status DuckBossStage3MoveAnimation(Blackboard* blackboard, float dt);
CORE_API BT::Status DuckBossStage3StopAnimation(Blackboard* blackboard, float dt);
/// Starts a rise of 5 units in 1 s, moved by the boss's translator.
CORE_API BT::Status DuckBossStage3Jump(Blackboard* blackboard, float dt);
/// Starts a drop of 5 units in 0.2 s.
CORE_API BT::Status DuckBossStage3Fall(Blackboard* blackboard, float dt);
/// Runs until the boss's translator has finished its move.
CORE_API BT::Status DuckBossStage3WaitForGround(Blackboard* blackboard, float dt);
/// A fan of five big waves from -50° to 50° in 25° steps, a short shake and a big splash sound.
CORE_API BT::Status DuckBossStage3SlamA(Blackboard* blackboard, float dt);
/// The four waves between those of SlamA.
CORE_API BT::Status DuckBossStage3SlamB(Blackboard* blackboard, float dt);

// The frog boss's eyes. An eye chooses the nearest player in the arena that the other eye has not
// chosen, turns after it, stops when its hand slams and waits for the hand to finish. The leaves
// of the two sides are twins that swap the sides' tags.

enum class FrogSide
{
    e_left,
    e_right,
};

/// Chooses the eye's player while its hand lives in stage 1; fails, telling the hand to stay
/// home, when it cannot.
CORE_API BT::Status SetRotateTargetLeft(Blackboard* blackboard, float dt);
CORE_API BT::Status SetRotateTargetRight(Blackboard* blackboard, float dt);

// Runs while the eye's hand follows its player; stops the eye once the hand slams, and fails when
// the hand died or went home. Main or worker thread, as its tree.
template <FrogSide S> class CORE_API StopRotateTarget : public BT::Task
{
public:
    using Task::Task;
    BT::Status Update(float dt) override;
};
using StopRotateTargetLeft = StopRotateTarget<FrogSide::e_left>;
using StopRotateTargetRight = StopRotateTarget<FrogSide::e_right>;

/// Succeeds once the hand's attack is complete; runs while the hand lives, else fails.
CORE_API BT::Status WaitForLeftHand(Blackboard* blackboard, float dt);
CORE_API BT::Status WaitForRightHand(Blackboard* blackboard, float dt);
/// Turns the eye to a random direction below the horizon in 0.2 s.
CORE_API BT::Status EyeRandomLook(Blackboard* blackboard, float dt);
/// Frees the eye's player for the other eye.
CORE_API BT::Status ClearLeftTarget(Blackboard* blackboard, float dt);
CORE_API BT::Status ClearRightTarget(Blackboard* blackboard, float dt);

// The frog boss's hands. A hand follows its eye's player from above, slams down on it, rises and
// goes back to its place beside the eye, or roams its half of the arena.

/// Starts following the eye's player at speed 80, keeping the hand's height.
CORE_API BT::Status SetLeftHandTarget(Blackboard* blackboard, float dt);
CORE_API BT::Status SetRightHandTarget(Blackboard* blackboard, float dt);

// Runs for up to 3 s while the followed player is in the arena and more than 4 units away; ends
// the follow once the hand is above the player or the player has left. Main or worker thread, as
// its tree.
class CORE_API TrackTargetUnderneath : public BT::Task
{
public:
    using Task::Task;
    void OnInitialize() override;
    BT::Status Update(float dt) override;

private:
    /// Seconds the follow may still take.
    float m_timer = 0.0f;
};

/// Tells the eye that the hand slams.
CORE_API BT::Status LeftHandSlam(Blackboard* blackboard, float dt);
CORE_API BT::Status RightHandSlam(Blackboard* blackboard, float dt);

// Drops the hand until it touches ground, then shakes the camera and spawns the slam collider,
// dust low down and, in stage 3, four waves. Main or worker thread, as its tree.
class CORE_API FrogBossHandSlam : public BT::Task
{
public:
    using Task::Task;
    void OnInitialize() override;
    BT::Status Update(float dt) override;

private:
    /// The drop started; otherwise the hand lacks a part and Update fails.
    bool m_ready = false;
};

// Lifts the hand to height 37.5 at speed 20 and runs until it is there. Main or worker thread, as
// its tree.
class CORE_API FrogBossHandRise : public BT::Task
{
public:
    using Task::Task;
    void OnInitialize() override;
    BT::Status Update(float dt) override;

private:
    /// The rise started; otherwise Update fails.
    bool m_ready = false;
};

/// Tells the eye that the hand's attack is complete.
CORE_API BT::Status LeftHandComplete(Blackboard* blackboard, float dt);
CORE_API BT::Status RightHandComplete(Blackboard* blackboard, float dt);

// Marks the hand as going home, then sends it to its place beside the eye while the level's
// marker of that place exists. Main or worker thread, as its tree.
template <FrogSide S> class CORE_API MoveToEye : public BT::Task
{
public:
    using Task::Task;
    void OnInitialize() override;
    BT::Status Update(float dt) override;

private:
    /// The status was set; otherwise the hand lacks a part and Update fails.
    bool m_ready = false;
};
using MoveToLeftEye = MoveToEye<FrogSide::e_left>;
using MoveToRightEye = MoveToEye<FrogSide::e_right>;

/// Moves the hand in 1.2 s to a random point of its half of the arena, keeping its height.
CORE_API BT::Status MoveToRandomLocationLeft(Blackboard* blackboard, float dt);
CORE_API BT::Status MoveToRandomLocationRight(Blackboard* blackboard, float dt);
