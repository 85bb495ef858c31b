#pragma once
// The gameplay components of characters and attacks: movement, control, weapons, resources,
// inventories, explosions, projectiles, attachments, scripts, triggers, animation requests and
// death spawns.

#include "Audio/AudioComponent.h"
#include "Core/ComponentCopy.h"
#include "Core/BehaviorTree.h"
#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <deque>
#include <glm/glm.hpp>
#include <string>
#include <vector>

class Entity;
class EntityDef;

#define PT_VALUES_MoveType(V)                                                                                \
    V(e_independentMove, 0)                                                                                  \
    V(e_followEntity, 1) V(e_seekEntity, 2) V(e_bounce, 3) V(e_projectileLob, 4) V(e_bounceSine, 5)
PT_DECLARE_ENUM(MoveType, signed char, PT_VALUES_MoveType)

#define PT_FIELDS_Move(F)                                                                                    \
    /** The entity that e_followEntity follows and e_seekEntity seeks. */                                    \
    F(PLAIN, unsigned, targetID, (0u))                                                                       \
    F(SAVED, float, speed, (1.0f))                                                                           \
    F(SAVED, float, min, (0.0f))                                                                             \
    F(SAVED, float, max, (5.0f))                                                                             \
    F(LUA, float, timer, (0.0f))                                                                             \
    F(LUA, float, zStart, (0.0f))                                                                            \
    F(LUA, glm::vec3, targetPos, (0.0f))                                                                     \
    /** Flight time of an e_projectileLob shot. */                                                           \
    F(SAVED, float, lobHangTime, (3.0f))                                                                     \
    F(LUA, glm::vec3, direction, (0.0f))                                                                     \
    F(SAVED, MoveType, movementType, (e_independentMove))                                                    \
    /** Pause at each turning point of e_bounce; never negative. */                                          \
    F(SAVED, float, waitTime, (0.0f))                                                                        \
    F(LUA, float, waitTimeTick, (0.0f))

// Scripted motion of an entity, applied every frame by the movement routine. Changed only by the
// routine that declared write access to it.
class CORE_API Move : public Component
{
    PT_COMPONENT_BODY(Move)
    PT_DECLARE_FIELDS(PT_FIELDS_Move)
};

#define PT_VALUES_collisionFlag(V) V(e_negCFlag, -1) V(e_neutralCFlag, 0) V(e_posCFlag, 1)
PT_DECLARE_ENUM(collisionFlag, signed char, PT_VALUES_collisionFlag)

#define PT_VALUES_ControllerState(V) V(e_normalControl, 0) V(e_stunnedControl, 1) V(e_knockbackControl, 2)
PT_DECLARE_ENUM(ControllerState, signed char, PT_VALUES_ControllerState)

#define PT_FIELDS_CharacterController(F)                                                                     \
    F(LUA, float, moveForward, (0.0f))                                                                       \
    F(LUA, collisionFlag, xCollisionFlag, (e_neutralCFlag))                                                  \
    F(LUA, float, moveRight, (0.0f))                                                                         \
    F(LUA, collisionFlag, yCollisionFlag, (e_neutralCFlag))                                                  \
    /** A request that the character routine consumes. */                                                    \
    F(LUA, bool, jump, (false))                                                                              \
    F(LUA, bool, jumping, (false))                                                                           \
    F(LUA, bool, grounded, (true))                                                                           \
    F(LUA, bool, fullyLocked, (false))                                                                       \
    F(LUA, bool, positionLock, (false))                                                                      \
    F(LUA, bool, lockPlayerInput, (false))                                                                   \
    F(LUA, glm::vec3, velocityMod, (0.0f))                                                                   \
    F(LUA, ControllerState, controllerState, (e_normalControl))                                              \
    F(LUA, glm::vec3, knockbackVelocity, (0.0f))                                                             \
    F(LUA, float, stunDuration, (0.0f))                                                                      \
    F(LUA, float, knockbackDuration, (0.0f))                                                                 \
    /** Time spent so far in the current stun or knockback. */                                               \
    F(PLAIN, float, controlStateTime, (0.0f))                                                                \
    F(SAVED, glm::vec2, forward, (0.0f, -1.0f))                                                              \
    F(SAVED, glm::vec2, right, (1.0f, 0.0f))                                                                 \
    /** The unit facing that the character routine keeps. */                                                 \
    F(SAVED, glm::vec2, direction, (1.0f, 0.0f))                                                             \
    F(SAVED, float, jumpSpeed, (0.0f))                                                                       \
    F(SAVED, float, speed, (50.0f))                                                                          \
    /** Ignore knockback and stun. */                                                                        \
    F(SAVED, bool, immuneToDisable, (false))

// The movement state of a character: input axes, jumping, locks, stun and knockback, facing and
// speed. Changed only by the routine that declared write access to it.
class CORE_API CharacterController : public Component
{
    PT_COMPONENT_BODY(CharacterController)
    PT_DECLARE_FIELDS(PT_FIELDS_CharacterController)
};

#define PT_FIELDS_PlayerController(F)                                                                        \
    /** The player slot whose input drives the character; MAX_PLAYERS names none. */                         \
    F(LUA, unsigned, playerNum, (4u))

// Which player slot drives a character. Changed only by the routine that declared write access.
class CORE_API PlayerController : public Component
{
    PT_COMPONENT_BODY(PlayerController)
    PT_DECLARE_FIELDS(PT_FIELDS_PlayerController)
};

#define PT_VALUES_WeaponStage(V)                                                                             \
    V(e_wsIdle, -1) V(e_wsChannelling, 0) V(e_wsStart, 1) V(e_wsCooldown, 2) V(e_wsTotal, 3)
PT_DECLARE_ENUM(WeaponStage, signed char, PT_VALUES_WeaponStage)

#define PT_FIELDS_Weapon(F)                                                                                  \
    F(SAVED, std::string, behaviorTreeName, ())                                                              \
    /** Root of the shared tree named behaviorTreeName; neither created nor freed here. */                   \
    F(PLAIN, BT::Node*, behaviorTreeRoot, (nullptr))                                                         \
    F(PLAIN, BT::Behavior, behavior, ())                                                                     \
    /** Taken from the weapon routine's pool and handed to behavior. */                                      \
    F(PLAIN, Blackboard*, blackboard, (nullptr))                                                             \
    F(SAVED, bool, shooting, (false))                                                                        \
    F(LUA, bool, charging, (false))                                                                          \
    F(LUA, bool, fullyCharged, (false))                                                                      \
    F(SAVED, int, damage, (0))                                                                               \
    F(SAVED, float, minChannelling, (0.0f))                                                                  \
    F(SAVED, float, maxChannelling, (0.0f))                                                                  \
    F(SAVED, float, finalChannelling, (0.0f))                                                                \
    /** One duration per WeaponStage: channelling, start, cooldown. */                                       \
    F(SAVED, std::vector<float>, rateOfFire, (std::vector<float>(e_wsTotal, 0.0f)))                          \
    F(SAVED, float, minRange, (0.0f))                                                                        \
    F(SAVED, float, maxRange, (0.0f))                                                                        \
    F(SAVED, float, nozzleHeight, (0.5f))                                                                    \
    F(SAVED, EntityDef*, damageColliderDef, (nullptr))                                                       \
    F(SAVED, EntityDef*, projectileDef, (nullptr))                                                           \
    F(SAVED, EntityDef*, heavyChannellingDef, (nullptr))                                                     \
    F(SAVED, EntityDef*, chargedParticleDef, (nullptr))                                                      \
    /** Prototype of the indicator where a lobbed projectile lands. */                                       \
    F(SAVED, EntityDef*, lobProjectilDef, (nullptr))                                                         \
    F(SAVED, float, cooldownLeft, (0.0f))                                                                    \
    /** The character that carries the weapon. */                                                            \
    F(LUA, Entity*, owner, (nullptr))                                                                        \
    F(LUA, Entity*, target, (nullptr))

// One weapon, driven by a behaviour tree while it is shooting. Changed only by the routine that
// declared write access to it; a copy gets an empty behaviour and no blackboard.
class CORE_API Weapon : public Component
{
    PT_COMPONENT_BODY(Weapon)
    PT_DECLARE_FIELDS(PT_FIELDS_Weapon)

    Weapon() = default;
    Weapon(const Weapon& other) : Component(other) PT_COPY_FIELDS(PT_FIELDS_Weapon) {}
    Weapon& operator=(const Weapon&) = delete;
};

#define PT_VALUES_ResourceType(V) V(e_rtHealth, 0) V(e_rtMana, 1) V(e_rtTotal, 2)
PT_DECLARE_ENUM(ResourceType, signed char, PT_VALUES_ResourceType)

#define PT_FIELDS_ResourceEntry(F)                                                                           \
    /** The most that current can hold. */                                                                   \
    F(SAVED, int, total, (0))                                                                                \
    /** Posted when a buff lowers the resource; PLAY_NOTHING posts nothing. */                               \
    F(SAVED, SFX_Event, decreaseSound, (PLAY_NOTHING))                                                       \
    F(SAVED, SFX_Event, increaseSound, (PLAY_NOTHING))                                                       \
    F(SAVED, bool, destroyOnEmpty, (false))                                                                  \
    F(LUA, int, current, (0))

// One resource of an entity (health or mana). Plain data; not thread-safe.
struct CORE_API ResourceEntry
{
    PT_DECLARE_FIELDS(PT_FIELDS_ResourceEntry)
};

#define PT_FIELDS_ResourceBuff(F)                                                                            \
    F(SAVED, ResourceType, type, (e_rtHealth))                                                               \
    /** Added to the resource each interval; negative is damage. */                                          \
    F(SAVED, int, amount, (0))                                                                               \
    F(SAVED, float, interval, (1.0f))                                                                        \
    F(SAVED, float, intervalLeft, (0.0f))                                                                    \
    /** Remaining life in seconds. */                                                                        \
    F(SAVED, float, expireTime, (0.0f))

// A timed change of one resource. Plain data; not thread-safe.
struct CORE_API ResourceBuff
{
    PT_DECLARE_FIELDS(PT_FIELDS_ResourceBuff)
};

#define PT_FIELDS_ResourceStore(F)                                                                           \
    F(SAVED, bool, scalesWithPlayers, (false))                                                               \
    /** Totals grow by y * n + total * x^n with n the active players less one. */                            \
    F(SAVED, glm::vec2, scaleFactor, (1.0f, 0.0f))                                                           \
    /** Indexed by ResourceType. */                                                                          \
    F(SAVED, std::vector<ResourceEntry>, resources, (std::vector<ResourceEntry>(e_rtTotal)))                 \
    F(LUA, std::vector<ResourceBuff>, resourceBuffs, ())                                                     \
    /** While above 0, buffs change nothing and explosions miss. */                                          \
    F(LUA, int, invincible, (0))

// An entity's resources and the buffs in force on them. Changed only by the routine that declared
// write access to it.
class CORE_API ResourceStore : public Component
{
    PT_COMPONENT_BODY(ResourceStore)
    PT_DECLARE_FIELDS(PT_FIELDS_ResourceStore)
};

#define PT_VALUES_AttackType(V)                                                                              \
    V(e_atInvalid, -1) V(e_atLight, 0) V(e_atHeavy, 1) V(e_atSpecial1, 2) V(e_atSpecial2, 3) V(e_atTotal, 4)
PT_DECLARE_ENUM(AttackType, signed char, PT_VALUES_AttackType)

#define PT_FIELDS_Inventory(F)                                                                               \
    /** The prototype of each weapon, indexed by AttackType. */                                              \
    F(SAVED, std::vector<EntityDef*>, weaponNames, (std::vector<EntityDef*>(e_atTotal)))                     \
    /** The weapon entities cloned from weaponNames. */                                                      \
    F(PLAIN, std::vector<Entity*>, weapons, (std::vector<Entity*>(e_atTotal)))                               \
    F(SAVED, AttackType, currentAttackType, (e_atInvalid))                                                   \
    F(SAVED, float, globalCooldown, (0.0f))                                                                  \
    /** Target-finding leaves skip an invisible player. */                                                   \
    F(LUA, bool, invisible, (false))

// The four weapons a character carries and the attack under way. Changed only by the routine that
// declared write access to it.
class CORE_API Inventory : public Component
{
    PT_COMPONENT_BODY(Inventory)
    PT_DECLARE_FIELDS(PT_FIELDS_Inventory)
};

#define PT_FIELDS_HitTimer(F)                                                                                \
    /** Id of the entity hit. */                                                                             \
    F(SAVED, unsigned, entity, (0u))                                                                         \
    /** Time left before it can be hit again. */                                                             \
    F(SAVED, float, timer, (0.0f))

// An entity that an explosion has hit. Plain data; not thread-safe.
struct CORE_API HitTimer
{
    PT_DECLARE_FIELDS(PT_FIELDS_HitTimer)
};

#define PT_FIELDS_Explode(F)                                                                                 \
    F(SAVED, int, damage, (0))                                                                               \
    F(PLAIN, std::vector<HitTimer>, hitTimers, ())                                                           \
    F(SAVED, SFX_Event, onDamageSound, (PLAY_NOTHING))                                                       \
    F(SAVED, EntityDef*, onDamageEntity, (nullptr))                                                          \
    F(SAVED, bool, spawnOnTarget, (false))                                                                   \
    F(SAVED, bool, onDamageRepeat, (false))                                                                  \
    F(SAVED, bool, damageEveryone, (false))                                                                  \
    /** Remaining life in seconds; a negative value never runs out. */                                       \
    F(SAVED, float, expireTime, (0.0f))                                                                      \
    F(SAVED, bool, destroyOnCollision, (true))                                                               \
    F(SAVED, float, hitDelay, (0.0f))                                                                        \
    F(SAVED, bool, knockback, (false))                                                                       \
    F(SAVED, float, knockbackSpeed, (50.0f))                                                                 \
    F(SAVED, float, knockbackZSpeed, (5.0f))                                                                 \
    F(SAVED, float, knockbackDuration, (2.0f))                                                               \
    F(SAVED, float, stunDuration, (0.0f))                                                                    \
    F(LUA, int, hitCount, (0))                                                                               \
    /** A positive value limits the hits. */                                                                 \
    F(SAVED, int, maxHitCount, (-1))

// An area that damages, knocks back and stuns what it touches. Changed only by the routine that
// declared write access to it.
class CORE_API Explode : public Component
{
    PT_COMPONENT_BODY(Explode)
    PT_DECLARE_FIELDS(PT_FIELDS_Explode)
};

#define PT_FIELDS_Projectile(F)                                                                              \
    F(SAVED, std::string, behaviorTreeName, ())                                                              \
    F(PLAIN, BT::Node*, behaviorTreeRoot, (nullptr))                                                         \
    F(PLAIN, BT::Behavior, behavior, ())                                                                     \
    F(PLAIN, Blackboard*, blackboard, (nullptr))                                                             \
    /** The entity the projectile seeks. */                                                                  \
    F(PLAIN, unsigned, targetID, (0u))                                                                       \
    F(SAVED, float, speed, (0.0f))                                                                           \
    F(SAVED, float, expireTime, (0.0f))

// A flying shot, driven by its own behaviour tree every frame. Changed only by the routine that
// declared write access to it; a copy gets an empty behaviour and no blackboard.
class CORE_API Projectile : public Component
{
    PT_COMPONENT_BODY(Projectile)
    PT_DECLARE_FIELDS(PT_FIELDS_Projectile)

    Projectile() = default;
    Projectile(const Projectile& other) : Component(other) PT_COPY_FIELDS(PT_FIELDS_Projectile) {}
    Projectile& operator=(const Projectile&) = delete;
};

#define PT_FIELDS_Attachable(F)                                                                              \
    /** The entity followed; written to files as its id. */                                                  \
    F(SAVED, Entity*, pOtherEntity, (nullptr))                                                               \
    F(SAVED, bool, destroyWithParent, (true))                                                                \
    F(LUA, glm::vec3, offset, (0.0f))

// Keeps an entity at another entity's position plus an offset. Changed only by the routine that
// declared write access to it.
class CORE_API Attachable : public Component
{
    PT_COMPONENT_BODY(Attachable)
    PT_DECLARE_FIELDS(PT_FIELDS_Attachable)
};

#define PT_FIELDS_ScriptComponent(F)                                                                         \
    /** The script file and the prefix of its entry functions. */                                            \
    F(SAVED, std::string, scriptName, ())                                                                    \
    F(SAVED, bool, scriptActive, (false))                                                                    \
    F(SAVED, bool, scriptComplete, (false))                                                                  \
    F(SAVED, std::vector<Entity*>, scriptTargets, ())

// A Lua script run for the entity while it is active and not complete. Changed only by the
// routine that declared write access to it.
class CORE_API ScriptComponent : public Component
{
    PT_COMPONENT_BODY(ScriptComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_ScriptComponent)
};

#define PT_FIELDS_PassiveTrigger(F)                                                                          \
    /** Fire only once all active players are inside. */                                                     \
    F(SAVED, bool, useAllPlayers, (false))                                                                   \
    F(LUA, bool, alreadyTriggered, (false))                                                                  \
    /** One flag per player slot, sized when the entity is created. */                                       \
    F(PLAIN, std::vector<bool>, playersInside, ())

// Starts the entity's script when players enter its collider. Changed only by the routine that
// declared write access to it.
class CORE_API PassiveTrigger : public Component
{
    PT_COMPONENT_BODY(PassiveTrigger)
    PT_DECLARE_FIELDS(PT_FIELDS_PassiveTrigger)
};

#define PT_VALUES_AnimationType(V)                                                                           \
    V(e_animInvald, -1)                                                                                      \
    V(e_idle, 0)                                                                                             \
    V(e_walk, 1)                                                                                             \
    V(e_attackSwing, 2) V(e_attackCharge, 3) V(e_attackChargeHold, 4) V(e_attackCooldown, 5)                 \
        V(e_attackSpecial, 6) V(e_jumpAnim, 7)
PT_DECLARE_ENUM(AnimationType, signed char, PT_VALUES_AnimationType)

#define PT_FIELDS_AnimationRequest(F)                                                                        \
    F(LUA, AnimationType, requestedAnim, (e_idle))                                                           \
    /** Seconds the clip is stretched to; 0 or less plays it at its own length. */                           \
    F(LUA, float, requestedDuration, (-1.0f))                                                                \
    F(LUA, bool, requestPause, (false))                                                                      \
    F(LUA, bool, loop, (false))                                                                              \
    /** Starting blend of the new clip. */                                                                   \
    F(LUA, float, blendFactor, (0.0f))

// One request to play an animation. Plain data; not thread-safe.
struct CORE_API AnimationRequest
{
    PT_DECLARE_FIELDS(PT_FIELDS_AnimationRequest)
};

using AnimationRequestQueue = std::deque<AnimationRequest>;

#define PT_FIELDS_AnimationController(F)                                                                     \
    F(LUA, float, timeSinceLastAnimChange, (0.0f))                                                           \
    F(LUA, float, prevAnimationDuration, (0.0f))                                                             \
    F(LUA, float, currAnimationDuration, (-1.0f))                                                            \
    F(LUA, AnimationRequest, currAnim, ())                                                                   \
    /** Take the next request at once; cleared when it is taken. */                                          \
    F(LUA, bool, interuptAnim, (false))                                                                      \
    /** Requests not yet played, oldest first. */                                                            \
    F(PLAIN, AnimationRequestQueue, requests, ())

// The queue of animation requests of an entity and the one being played. Changed only by the
// routine that declared write access to it.
class CORE_API AnimationController : public Component
{
    PT_COMPONENT_BODY(AnimationController)
    PT_DECLARE_FIELDS(PT_FIELDS_AnimationController)
};

#define PT_FIELDS_DeathSpawn(F)                                                                              \
    F(SAVED, EntityDef*, spawnedEntity, (nullptr))                                                           \
    /** Spawned when at least a random number in 0..1; 1.0 always spawns. */                                 \
    F(SAVED, float, probability, (1.0f))

// One prototype spawned by chance at death. Plain data; not thread-safe.
struct CORE_API DeathSpawn
{
    PT_DECLARE_FIELDS(PT_FIELDS_DeathSpawn)
};

#define PT_FIELDS_Death(F) F(SAVED, std::vector<DeathSpawn>, spawnEntity, ())

// The prototypes cloned at the entity's position when it dies. Changed only by the routine that
// declared write access to it.
class CORE_API Death : public Component
{
    PT_COMPONENT_BODY(Death)
    PT_DECLARE_FIELDS(PT_FIELDS_Death)
};

#define PT_REGISTRATION_GAMEPLAYCOMPONENTS(R)                                                                   \
    R(ENUM, MoveType, MoveType, "MoveType")                                                                  \
    R(POINTER, Move, Move*, "Move *")                                                                        \
    R(COMPONENT, Move, Move, "Move")                                                                         \
    R(ENUM, collisionFlag, collisionFlag, "collisionFlag")                                                   \
    R(ENUM, ControllerState, ControllerState, "ControllerState")                                             \
    R(POINTER, CharacterController, CharacterController*, "CharacterController *")                           \
    R(COMPONENT, CharacterController, CharacterController, "CharacterController")                            \
    R(POINTER, PlayerController, PlayerController*, "PlayerController *")                                    \
    R(COMPONENT, PlayerController, PlayerController, "PlayerController")                                     \
    R(ENUM, WeaponStage, WeaponStage, "WeaponStage")                                                         \
    R(POINTER, Weapon, Weapon*, "Weapon *")                                                                  \
    R(COMPONENT, Weapon, Weapon, "Weapon")                                                                   \
    R(ENUM, ResourceType, ResourceType, "ResourceType")                                                      \
    R(POINTER, ResourceEntry, ResourceEntry*, "ResourceEntry *")                                             \
    R(STRUCT, ResourceEntry, ResourceEntry, "ResourceEntry")                                                 \
    R(POINTER, ResourceBuff, ResourceBuff*, "ResourceBuff *")                                                \
    R(STRUCT, ResourceBuff, ResourceBuff, "ResourceBuff")                                                    \
    R(ARRAY, ResourceEntry, ResourceEntry, "vector<ResourceEntry>")                                          \
    R(ARRAY, ResourceBuff, ResourceBuff, "vector<ResourceBuff>")                                             \
    R(POINTER, ResourceStore, ResourceStore*, "ResourceStore *")                                             \
    R(COMPONENT, ResourceStore, ResourceStore, "ResourceStore")                                              \
    R(ENUM, AttackType, AttackType, "AttackType")                                                            \
    R(POINTER, Inventory, Inventory*, "Inventory *")                                                         \
    R(COMPONENT, Inventory, Inventory, "Inventory")                                                          \
    R(POINTER, HitTimer, HitTimer*, "HitTimer *")                                                            \
    R(STRUCT, HitTimer, HitTimer, "HitTimer")                                                                \
    R(POINTER, Explode, Explode*, "Explode *")                                                               \
    R(COMPONENT, Explode, Explode, "Explode")                                                                \
    R(POINTER, Projectile, Projectile*, "Projectile *")                                                      \
    R(COMPONENT, Projectile, Projectile, "Projectile")                                                       \
    R(POINTER, Attachable, Attachable*, "Attachable *")                                                      \
    R(COMPONENT, Attachable, Attachable, "Attachable")                                                       \
    R(POINTER, ScriptComponent, ScriptComponent*, "ScriptComponent *")                                       \
    R(COMPONENT, ScriptComponent, ScriptComponent, "ScriptComponent")                                        \
    R(POINTER, PassiveTrigger, PassiveTrigger*, "PassiveTrigger *")                                          \
    R(COMPONENT, PassiveTrigger, PassiveTrigger, "PassiveTrigger")                                           \
    R(ENUM, AnimationType, AnimationType, "AnimationType")                                                   \
    R(POINTER, AnimationRequest, AnimationRequest*, "AnimationRequest *")                                    \
    R(STRUCT, AnimationRequest, AnimationRequest, "AnimationRequest")                                        \
    R(POINTER, AnimationController, AnimationController*, "AnimationController *")                           \
    R(COMPONENT, AnimationController, AnimationController, "AnimationController")                            \
    R(POINTER, DeathSpawn, DeathSpawn*, "DeathSpawn *")                                                      \
    R(STRUCT, DeathSpawn, DeathSpawn, "DeathSpawn")                                                          \
    R(ARRAY, DeathSpawn, DeathSpawn, "vector<DeathSpawn>")                                                   \
    R(POINTER, Death, Death*, "Death *")                                                                     \
    R(COMPONENT, Death, Death, "Death")
