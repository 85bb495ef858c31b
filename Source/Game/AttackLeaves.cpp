// The leaves that lock a character and spawn what hurts: damage colliders in front of and under
// the owner, projectiles fired and lobbed, and the camera shake of a heavy blow.

#include "Game/WeaponBehaviors.h"

#include "AI/AIComponent.h"
#include "Audio/AudioComponent.h"
#include "Base/AssertHandler.h"
#include "Core/Transform.h"
#include "Game/CameraShakeComponent.h"
#include "Game/Combat.h"
#include "Game/LeafAccess.h"
#include "Game/Movement.h"
#include "Physics/Collider.h"

#include <cstdlib>

namespace
{
/// Spawns below this height raise dust.
constexpr float kDustHeight = 3.0f;
constexpr const char* kDustPrototype = "EMITTER_DUCK_SLAM_DUST";

/// Sets one of the owner's locks; false without the owner's CharacterController.
template <class Change> BT::Status ChangeLocks(Blackboard* blackboard, Change change)
{
    CharacterController* controller =
        blackboard ? Leaf::Write<CharacterController>(blackboard, blackboard->owner) : nullptr;
    if (!controller)
        return BT::BH_FAILURE;
    change(*controller);
    return BT::BH_SUCCESS;
}
} // namespace

BT::Status LockEntityPosition(Blackboard* blackboard, float)
{
    return ChangeLocks(blackboard, [](CharacterController& c) { c.positionLock = true; });
}

BT::Status FullyLockEntity(Blackboard* blackboard, float)
{
    return ChangeLocks(blackboard, [](CharacterController& c) { c.fullyLocked = true; });
}

BT::Status LockPlayerInput(Blackboard* blackboard, float)
{
    return ChangeLocks(blackboard, [](CharacterController& c) { c.lockPlayerInput = true; });
}

BT::Status UnlockEntity(Blackboard* blackboard, float)
{
    return ChangeLocks(blackboard, [](CharacterController& c)
                       { c.fullyLocked = c.positionLock = c.lockPlayerInput = false; });
}

BT::Status DamageColliderInFront(Blackboard* blackboard, float)
{
    const Leaf::Spawn hit =
        Leaf::SpawnFrom<Explode>(blackboard, &Weapon::damageColliderDef, Leaf::OwnerAccess::e_write);
    if (!hit)
        return BT::BH_FAILURE;
    Transform* transform = Leaf::Own<Transform>(hit.clone);
    transform->pos = Leaf::InFront(hit.owner->pos, hit.controller->direction, 4.0f);
    transform->rotation = hit.owner->rotation;
    Leaf::Own<Explode>(hit.clone)->damage = hit.weapon->damage;
    return BT::BH_SUCCESS;
}

BT::Status FireProjectileInFront(Blackboard* blackboard, float)
{
    const Leaf::Spawn shot =
        Leaf::SpawnFrom<Move>(blackboard, &Weapon::projectileDef, Leaf::OwnerAccess::e_read);
    if (!shot)
        return BT::BH_FAILURE;
    Leaf::Launch(shot, 2.0f);
    Leaf::Own<Transform>(shot.clone)->rotation = Leaf::ShotRotation(shot.controller->direction);
    if (Explode* explode = Leaf::Own<Explode>(shot.clone))
        explode->damage = shot.weapon->damage;
    return BT::BH_SUCCESS;
}

namespace
{
/// Where a lobbed shot lands: the AI's target position scattered by up to 4 units on the ground
/// (x drawn first, then y), lowered to the target's feet when the target is alive.
glm::vec3 LobAimPoint(Blackboard* blackboard, const AIComponent& ai)
{
    const glm::vec3 target = ai.targetPos;
    const int r1 = std::rand();
    const int r2 = std::rand();
    glm::vec3 aim(target.x + static_cast<float>(r1 % 100) / 12.5f - 4.0f,
                  target.y + static_cast<float>(r2 % 100) / 12.5f - 4.0f, target.z);
    if (const Collider* collider = Leaf::Read<Collider>(blackboard, Leaf::Find(ai.targetID)))
        aim.z = target.z - (collider->scale.z + 0.2f);
    return aim;
}

/// The indicator where a lobbed shot lands, living as long as the shot flies. Its prototype must
/// give it a Transform and an Explode; one without is reported and left as cloned.
void PlaceLandingIndicator(EntityDef* prototype, const glm::vec3& aim, float hangTime)
{
    Entity* indicator = Leaf::Clone(prototype);
    if (!indicator)
        return;
    Transform* indicatorTrans = Leaf::Own<Transform>(indicator);
    ASSERT_AT(indicatorTrans, "indicatorTrans", "WeaponBehaviors", 1025);
    Explode* indicatorExplode = Leaf::Own<Explode>(indicator);
    ASSERT_AT(indicatorExplode, "indicatorExplode && \"Better have an explode\"", "WeaponBehaviors", 1028);
    if (!indicatorTrans || !indicatorExplode)
        return;
    indicatorTrans->pos = aim;
    indicatorExplode->expireTime = hangTime;
}
} // namespace

BT::Status LobProjectile(Blackboard* blackboard, float)
{
    // An AI's weapon: it aims where the owner's agent puts its target
    const AIComponent* ai = blackboard ? Leaf::Own<AIComponent>(blackboard->owner) : nullptr;
    const Leaf::Spawn shot =
        ai ? Leaf::SpawnFrom<Move>(blackboard, &Weapon::projectileDef, Leaf::OwnerAccess::e_read)
           : Leaf::Spawn{};
    if (!shot)
        return BT::BH_FAILURE;
    Leaf::Launch(shot, 2.0f);
    Move* move = Leaf::Own<Move>(shot.clone);
    move->movementType = e_projectileLob;
    move->targetPos = LobAimPoint(blackboard, *ai);

    if (shot.weapon->lobProjectilDef)
        PlaceLandingIndicator(shot.weapon->lobProjectilDef, move->targetPos, move->lobHangTime);
    if (Explode* explode = Leaf::Own<Explode>(shot.clone))
    {
        explode->damage = shot.weapon->damage;
        explode->expireTime = move->lobHangTime;
    }
    return BT::BH_SUCCESS;
}

bool Leaf::SplashUnderOwner(Blackboard* blackboard, const char* emitter)
{
    const Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    if (!weapon || !Provides<Transform, Explode>(weapon->damageColliderDef))
        return false;
    const Transform* owner = Read<Transform>(blackboard, blackboard->owner);
    const Collider* collider = Read<Collider>(blackboard, blackboard->owner);
    if (!owner || !collider)
        return false;

    // The splash lies under the owner; low down it raises dust, whose prototype must be there
    const glm::vec3 pos(owner->pos.x, owner->pos.y, owner->pos.z - collider->scale.x);
    EntityDef* dust = pos.z < kDustHeight ? Prototype(emitter) : nullptr;
    if (pos.z < kDustHeight && !Provides<Transform>(dust))
        return false;
    Entity* clone = CloneAt(weapon->damageColliderDef, pos, owner->rotation);
    if (!clone)
        return false;
    Own<Explode>(clone)->damage = weapon->damage;
    CloneAt(dust, pos, owner->rotation);
    return true;
}

BT::Status CreateSplashDamage(Blackboard* blackboard, float)
{
    return Leaf::SplashUnderOwner(blackboard, kDustPrototype) ? BT::BH_SUCCESS : BT::BH_FAILURE;
}

BT::Status CameraShake(Blackboard*, float)
{
    CameraShakeComponent* shake = Leaf::Singleton<CameraShakeComponent>();
    GlobalAudio* audio = Leaf::Singleton<GlobalAudio>();
    if (!shake || !audio)
        return BT::BH_FAILURE;
    Leaf::StartShake(*shake, 1.0f, 1.0f, 30.0f);
    audio->sfxQueue.push_back(PLAY_BOSS_FROG_SLAM_ATTACK_HIT);
    return BT::BH_SUCCESS;
}
