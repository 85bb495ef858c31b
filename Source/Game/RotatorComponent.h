#pragma once
// The movers that the boss trees and scripts drive: a translator moves an entity, a rotator turns
// it, each in one of a few timed or targeted modes.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>

#define PT_VALUES_TranslatorMode(V)                                                                          \
    V(tm_None, 0)                                                                                            \
    V(tm_VelocityDuration, 1)                                                                                \
    V(tm_PositionDuration, 2) V(tm_PositionSpeed, 3) V(tm_EntityDuration, 4) V(tm_EntitySpeed, 5)
PT_DECLARE_ENUM(TranslatorMode, signed char, PT_VALUES_TranslatorMode)

#define PT_FIELDS_TranslatorComponent(F)                                                                     \
    /** The mode the translator routine last started; it starts mode whenever the two differ. */             \
    F(PLAIN, TranslatorMode, activeMode, (tm_None))                                                          \
    F(LUA, glm::vec3, prevPos, (0.0f))                                                                       \
    /** The requested mode. */                                                                               \
    F(LUA, TranslatorMode, mode, (tm_None))                                                                  \
    F(LUA, glm::vec3, velocity, (0.0f))                                                                      \
    /** Goal of the position modes. */                                                                       \
    F(LUA, glm::vec3, position, (0.0f))                                                                      \
    /** Multiplies the motion axis by axis. */                                                               \
    F(LUA, glm::vec3, lockAxes, (1.0f))                                                                      \
    /** Id of the goal entity of the entity modes. */                                                        \
    F(LUA, unsigned, target, (0u))                                                                           \
    F(LUA, float, duration, (-1.0f))                                                                         \
    F(LUA, float, speed, (-1.0f))                                                                            \
    F(LUA, float, timer, (-1.0f))                                                                            \
    /** Move through the physics body's velocity instead of the Transform. */                                \
    F(SAVED, bool, usePhysics, (false))

// Moves an entity in one of six modes. Changed only by the routine that declared write access to
// it.
class CORE_API TranslatorComponent : public Component
{
    PT_COMPONENT_BODY(TranslatorComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_TranslatorComponent)
};

#define PT_VALUES_RotatorMode(V)                                                                             \
    V(rm_None, 0)                                                                                            \
    V(rm_AngularVelocity, 1)                                                                                 \
    V(rm_FixedRotationDuration, 2) V(rm_FixedRotationSpeed, 3) V(rm_LookPositionDuration, 4)                 \
        V(rm_LookPositionSpeed, 5) V(rm_LookEntityDuration, 6) V(rm_LookEntitySpeed, 7)
PT_DECLARE_ENUM(RotatorMode, signed char, PT_VALUES_RotatorMode)

#define PT_FIELDS_RotatorComponent(F)                                                                        \
    /** The mode the rotator routine last started. */                                                        \
    F(PLAIN, RotatorMode, activeMode, (rm_None))                                                             \
    /** Angles in degrees accumulated while a mode runs, each within 0 to 360. */                            \
    F(LUA, glm::vec3, prevAngles, (0.0f))                                                                    \
    F(SAVED, RotatorMode, mode, (rm_None))                                                                   \
    /** The turn of the fixed-rotation modes. */                                                             \
    F(SAVED, glm::vec3, rotation, (0.0f))                                                                    \
    /** Degrees per second. */                                                                               \
    F(SAVED, glm::vec3, angularVelocity, (0.0f))                                                             \
    F(LUA, glm::vec3, targetPos, (0.0f))                                                                     \
    /** Id of the entity the look modes face. */                                                             \
    F(LUA, unsigned, target, (0u))                                                                           \
    F(SAVED, float, duration, (-1.0f))                                                                       \
    F(LUA, float, timer, (-1.0f))

// Turns an entity in one of eight modes. Changed only by the routine that declared write access
// to it.
class CORE_API RotatorComponent : public Component
{
    PT_COMPONENT_BODY(RotatorComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_RotatorComponent)
};

#define PT_REGISTRATION_ROTATORCOMPONENT(R)                                                                  \
    R(ENUM, TranslatorMode, TranslatorMode, "TranslatorMode")                                                \
    R(COMPONENT, TranslatorComponent, TranslatorComponent, "TranslatorComponent")                            \
    R(ENUM, RotatorMode, RotatorMode, "RotatorMode")                                                         \
    R(COMPONENT, RotatorComponent, RotatorComponent, "RotatorComponent")
