#pragma once
// The game camera: the rendering library's free camera and the behaviours the gameplay camera
// routine follows, pushed by scripts onto a stack over a default one.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <cstdint>
#include <deque>
#include <glm/glm.hpp>

class FreeCamera;

#define PT_VALUES_CameraBehaviorType(V)                                                                      \
    V(e_noBehavior, -1)                                                                                      \
    V(e_followCamera, 0)                                                                                     \
    V(e_panCamera, 1)                                                                                        \
    V(e_fixedCamera, 2)
PT_DECLARE_ENUM(CameraBehaviorType, signed char, PT_VALUES_CameraBehaviorType)

#define PT_VALUES_CameraTargetType(V)                                                                        \
    V(e_PlayerPos, 0)                                                                                        \
    V(e_EntityPos, 1)                                                                                        \
    V(e_CameraPos, 2)
PT_DECLARE_ENUM(CameraTargetType, signed char, PT_VALUES_CameraTargetType)

#define PT_FIELDS_CameraBehavior(F)                                                                          \
    F(SAVED, glm::vec3, cameraPos, (0.0f, 0.0f, 0.0f))                                                       \
    F(SAVED, glm::vec3, targetPos, (0.0f, 0.0f, 0.0f))                                                       \
    F(SAVED, glm::vec3, relativeLook, (1.0f, 3.0f, 3.0f))                                                    \
    F(SAVED, float, minRelativeDist, (40.0f))                                                                \
    F(SAVED, float, maxRelativeDist, (80.0f))                                                                \
    F(SAVED, float, minDist, (20.0f))                                                                        \
    F(SAVED, float, maxDist, (80.0f))                                                                        \
    F(LUA, float, relativeDist, (75.0f))                                                                     \
    F(SAVED, float, smoothing, (1.0f))                                                                       \
    F(LUA, float, time, (-1.0f))                                                                             \
    F(SAVED, bool, scaleRelativeDist, (true))                                                                \
    F(SAVED, CameraTargetType, targetType, (e_PlayerPos))                                                    \
    F(SAVED, Entity*, targetEntity, (nullptr))                                                               \
    F(SAVED, CameraBehaviorType, behaviorType, (e_followCamera))

// How the camera moves: where it is, what it looks at and follows, its distances and smoothing,
// and how long it stays pushed (-1 until removed). A plain value; no thread rule of its own.
struct CORE_API CameraBehavior
{
    PT_DECLARE_FIELDS(PT_FIELDS_CameraBehavior)
};

#define PT_FIELDS_CameraComponent(F)                                                                         \
    F(PLAIN, FreeCamera*, camera, (nullptr))                                                                 \
    F(PLAIN, std::uint32_t, reservedWord, (0))                                                               \
    /** Scripts hold pointers to its elements: growing and shrinking at the back moves no other. */          \
    F(PLAIN, std::deque<CameraBehavior>, behaviorStack, ())                                                  \
    F(SAVED, CameraBehavior, defaultBehavior, ())

// The camera and its behaviour stack, whose last element is the active behaviour; the default
// one holds while the stack is empty. One instance, on the Singleton entity; written by routines
// that declare write access to it.
class CORE_API CameraComponent : public Component
{
    PT_COMPONENT_BODY(CameraComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_CameraComponent)
};

#define PT_REGISTRATION_CAMERACOMPONENT(R)                                                                   \
    R(ENUM, CameraBehaviorType, CameraBehaviorType, "CameraBehaviorType")                                    \
    R(ENUM, CameraTargetType, CameraTargetType, "CameraTargetType")                                          \
    R(STRUCT, CameraBehavior, CameraBehavior, "CameraBehavior")                                              \
    R(COMPONENT, CameraComponent, CameraComponent, "CameraComponent")
