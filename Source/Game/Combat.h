#pragma once
// The gameplay components of attacks: weapons, the inventory that carries them, explosions and
// their hit records, and projectiles.

#include "Audio/AudioComponent.h"
#include "Core/BehaviorTree.h"
#include "Core/Component.h"
#include "Core/ComponentCopy.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

class Entity;
class EntityDef;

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
