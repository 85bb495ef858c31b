#pragma once
// The game's behaviour-tree leaves: weapon cooldowns and attack animations; locks, damage
// colliders, projectiles and targeting; the classes' heavy and special attacks. The tree manager
// registers them under the names of "Core/BTNodeCatalogue.h". Every leaf runs on the thread of the
// routine that ticks its tree and acts only on components reached from the blackboard: its own
// fields, the routine's declared access (BTScript::GetComponent) or a fresh clone's own table. A
// leaf that misses a blackboard field, a component or a prototype fails and changes nothing.

#include "Core/BTNodes.h"
#include "Core/CoreAPI.h"
#include "Game/AnimationRequests.h"

class CharacterController;
class ResourceStore;

// Counts Weapon::cooldownLeft down to 0, writing the remainder back every tick. The first tick
// only starts it, so it never succeeds on its first tick.
class CORE_API WaitForCooldown : public BT::Task
{
public:
    using Task::Task;
    void OnInitialize() override;
    BT::Status Update(float dt) override;

private:
    bool m_started = false;
    float m_timeLeft = 0.0f;
};

// Counts the cooldown down from its first tick and ends the ninja's invisibility once
// Weapon::rateOfFire[0] has passed; an invisibility that outlasts the cooldown is left on.
class CORE_API WaitForNinjaSpecialCooldown : public BT::Task
{
public:
    using Task::Task;
    void OnInitialize() override;
    BT::Status Update(float dt) override;

private:
    /// Makes the owner visible and opaque again; false, changing nothing, without its Inventory
    /// and Render.
    bool EndInvisibility() const;

    bool m_invisibilityEnded = false;
    float m_timeLeft = 0.0f;
    float m_invisibleLeft = 0.0f;
};

/// Queues the request of a PerformAnimation leaf on the owner's AnimationController.
CORE_API BT::Status PerformAnimationRequest(Blackboard* blackboard, AnimationType animation);

// Queues one animation request for the owner, with the duration the weapon gives the clip; an
// owner without an AnimationController makes it succeed without effect.
template <AnimationType N> class PerformAnimation : public BT::Task
{
public:
    using Task::Task;
    BT::Status Update(float) override { return PerformAnimationRequest(m_blackboard, N); }
};

/// Weapon::cooldownLeft = Weapon::rateOfFire[index].
CORE_API BT::Status SetRateOfFireAt(Blackboard* blackboard, unsigned index);
/// The leaf that loads one phase duration (0 channelling, 1 start, 2 cooldown).
template <unsigned N> BT::Status SetRateOfFire(Blackboard* blackboard, float)
{
    return SetRateOfFireAt(blackboard, N);
}

/// Succeeds while Weapon::cooldownLeft is above 0.
CORE_API BT::Status IsWeaponOnCooldown(Blackboard* blackboard, float dt);
/// Consumes a held attack while the weapon shoots, then runs until the cooldown is over.
CORE_API BT::Status WaitForWeaponCooldown(Blackboard* blackboard, float dt);
/// Weapon::shooting = false: the weapon routine stops ticking the tree.
CORE_API BT::Status SetWeaponShootingDone(Blackboard* blackboard, float dt);
CORE_API BT::Status EndAttackSequence(Blackboard* blackboard, float dt);

// The owner's CharacterController locks.
CORE_API BT::Status LockEntityPosition(Blackboard* blackboard, float dt);
CORE_API BT::Status FullyLockEntity(Blackboard* blackboard, float dt);
CORE_API BT::Status LockPlayerInput(Blackboard* blackboard, float dt);
CORE_API BT::Status UnlockEntity(Blackboard* blackboard, float dt);

/// The weapon's damage collider 4 units in front of the owner, at the owner's height.
CORE_API BT::Status DamageColliderInFront(Blackboard* blackboard, float dt);
/// The weapon's projectile 2 units in front, at nozzle height, flying along the facing.
CORE_API BT::Status FireProjectileInFront(Blackboard* blackboard, float dt);
/// The weapon's projectile lobbed at the AI's target position, scattered by two rand() draws.
CORE_API BT::Status LobProjectile(Blackboard* blackboard, float dt);
/// Picks the nearest entity around a homing projectile, preferring AI agents; runs while the
/// projectile's scanner has not answered.
CORE_API BT::Status ProjectileFindNewTarget(Blackboard* blackboard, float dt);
/// Runs until the projectile's target is hit or gone, then asks its scanner for the next scan.
CORE_API BT::Status ProjectileSeekTarget(Blackboard* blackboard, float dt);
/// The nearest visible player within 1,000 units that the agent's scanner found.
CORE_API BT::Status FindClosestPlayer(Blackboard* blackboard, float dt);
/// The furthest visible player of the player slots.
CORE_API BT::Status FindFurthestPlayer(Blackboard* blackboard, float dt);
/// Turns the owner's facing towards its AI target.
CORE_API BT::Status FaceTarget(Blackboard* blackboard, float dt);
/// The weapon's damage collider under the owner, with dust when it is low.
CORE_API BT::Status CreateSplashDamage(Blackboard* blackboard, float dt);
/// Shakes the camera and plays the slam sound.
CORE_API BT::Status CameraShake(Blackboard* blackboard, float dt);

// Grows a heavy attack's channel while the attack is held: the charge time is Weapon::cooldownLeft,
// the size runs from minChannelling to maxChannelling, and a charged particle appears once at full
// charge. Releasing stores the size in Weapon::finalChannelling. The channel and the particle are
// queued for destruction once, whichever way the task ends (its destructor included).
class CORE_API WaitForReleaseTask : public BT::Task
{
public:
    ~WaitForReleaseTask() override;
    void OnInitialize() override;
    BT::Status Update(float dt) override;
    void OnTerminate(BT::Status status) override;

protected:
    /// Where the channel goes: in front of the owner at (maxChannelling + 2) or 2 units.
    enum class Shape
    {
        e_knight,
        e_bow,
    };
    WaitForReleaseTask(BT::Node* node, Blackboard* blackboard, Shape shape);

private:
    /// Moves and sizes the channel entity, when it is still alive.
    void PlaceChannel() const;
    /// Queues the channel and the particle for destruction, once.
    void CleanUp();

    Shape m_shape;
    /// OnInitialize found everything the charge needs; otherwise Update fails.
    bool m_ready = false;
    float m_chargeLeft = 0.0f;
    float m_growthRate = 0.0f;
    float m_size = 0.0f;
    unsigned m_channelId = 0;
    unsigned m_particleId = 0;
};

// The knight's channel: a disc (size, size, 1) beyond the reach of the heavy swing.
class CORE_API KnightWaitForRelease : public WaitForReleaseTask
{
public:
    KnightWaitForRelease(BT::Node* node, Blackboard* blackboard)
        : WaitForReleaseTask(node, blackboard, Shape::e_knight)
    {
    }
};

// The archer's channel: a beam (1, 2 size, 0.5) turned along the facing.
class CORE_API ArcherWaitForRelease : public WaitForReleaseTask
{
public:
    ArcherWaitForRelease(BT::Node* node, Blackboard* blackboard)
        : WaitForReleaseTask(node, blackboard, Shape::e_bow)
    {
    }
};

// The ninja's channel, shaped as the archer's.
class CORE_API NinjaWaitForRelease : public WaitForReleaseTask
{
public:
    NinjaWaitForRelease(BT::Node* node, Blackboard* blackboard)
        : WaitForReleaseTask(node, blackboard, Shape::e_bow)
    {
    }
};

// The knight's dash: twice the speed along the facing for Weapon::cooldownLeft seconds, invincible,
// with a hit box following the knight. Speed, forward input and invincibility are restored once,
// whichever way the task ends (its destructor included).
class CORE_API KnightSpecialAttack : public BT::Task
{
public:
    using Task::Task;
    ~KnightSpecialAttack() override;
    void OnInitialize() override;
    BT::Status Update(float dt) override;
    void OnTerminate(BT::Status status) override;

private:
    /// Gives the owner back its speed, stops the forward input and lowers invincibility, once.
    void Restore();

    float m_timeLeft = 0.0f;
    float m_savedSpeed = 0.0f;
    /// The owner's components the dash changed; null when it did not start.
    CharacterController* m_controller = nullptr;
    ResourceStore* m_store = nullptr;
};

/// The knight's heavy swing, sized by the charge and doubled when fully charged.
CORE_API BT::Status KnightHeavyDamageColliderInFront(Blackboard* blackboard, float dt);
/// The archer's special shot from the archer's own position.
CORE_API BT::Status ArcherSpecialAttack(Blackboard* blackboard, float dt);
/// The archer's charged arrow, living for twice the charge's distance.
CORE_API BT::Status ArcherHeavyProjectile(Blackboard* blackboard, float dt);
/// The ninja's charged star, hitting as many targets as the charge rounded up.
CORE_API BT::Status NinjaHeavyProjectile(Blackboard* blackboard, float dt);
/// Makes the ninja invisible and half transparent, leaving a puff behind.
CORE_API BT::Status NinjaSpecialAttack(Blackboard* blackboard, float dt);
