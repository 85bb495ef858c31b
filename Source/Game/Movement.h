#pragma once
// The gameplay components that move entities: scripted motion, character control, the player
// slot that drives a character, and attachment to another entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>

class Entity;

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
