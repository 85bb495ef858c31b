#pragma once
// Keyboard, mouse and game-controller state, written by the window library every frame and read
// by the gameplay routines.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

struct _SDL_GameController;
using SDL_GameController = _SDL_GameController;

#define PT_FIELDS_ControllerData(F)                                                                          \
    F(SAVED, bool, buttonDown, (false))                                                                      \
    F(SAVED, bool, buttonUp, (false))                                                                        \
    F(SAVED, bool, axisChanged, (false))                                                                     \
    F(SAVED, int, sdlDeviceID, (-1))                                                                         \
    F(PLAIN, SDL_GameController*, controller, (nullptr))                                                     \
    F(LUA, std::vector<bool>, buttonsPressed, ())                                                            \
    F(LUA, std::vector<bool>, buttonsReleased, ())                                                           \
    F(LUA, std::vector<bool>, buttonsHeld, ())                                                               \
    F(SAVED, glm::vec2, leftAxis, (0.0f, 0.0f))                                                              \
    F(SAVED, glm::vec2, rightAxis, (0.0f, 0.0f))                                                             \
    F(SAVED, float, triggerRight, (0.0f))                                                                    \
    F(SAVED, float, triggerLeft, (0.0f))

// One game-controller slot: the opened controller (null and id -1 while empty), its button bits
// of the frame and its sticks and triggers. Written by the window library's routine only.
struct CORE_API ControllerData
{
    PT_DECLARE_FIELDS(PT_FIELDS_ControllerData)
};

#define PT_FIELDS_MouseData(F)                                                                               \
    F(SAVED, glm::vec2, screenPos, (0.0f, 0.0f))                                                             \
    F(SAVED, glm::vec2, worldPos, (0.0f, 0.0f))                                                              \
    F(SAVED, glm::vec2, deltaScreenPos, (0.0f, 0.0f))                                                        \
    F(SAVED, bool, mouseButtonUp, (false))                                                                   \
    F(SAVED, bool, mouseButtonDown, (false))                                                                 \
    F(SAVED, bool, mouseMotion, (false))                                                                     \
    F(PLAIN, int, leftButton, (2))                                                                           \
    F(PLAIN, int, rightButton, (2))                                                                          \
    F(PLAIN, int, middleButton, (2))                                                                         \
    F(SAVED, int, wheelMotion, (0))                                                                          \
    F(PLAIN, std::uint8_t, reservedByte, (0))

// The mouse: cursor positions, the frame's button and motion flags, and the three button states
// (2 until first used, 1 after a press, 0 after a release). Written by the window library only.
struct CORE_API MouseData
{
    PT_DECLARE_FIELDS(PT_FIELDS_MouseData)
};

#define PT_FIELDS_KeyboardData(F)                                                                            \
    F(SAVED, bool, keyDown, (false))                                                                         \
    F(SAVED, bool, keyUp, (false))                                                                           \
    F(LUA, std::vector<bool>, keysPressed, ())                                                               \
    F(LUA, std::vector<bool>, keysReleased, ())                                                              \
    F(LUA, std::vector<bool>, keysDown, ())                                                                  \
    F(PLAIN, const std::uint8_t*, keyState, (nullptr))

// The keyboard: the frame's key flags and one bit per scancode, plus SDL's own key-state array
// (taken again every frame). Written by the window library only.
struct CORE_API KeyboardData
{
    PT_DECLARE_FIELDS(PT_FIELDS_KeyboardData)
};

#define PT_FIELDS_InputData(F)                                                                               \
    F(LUA, std::vector<ControllerData>, controllers, (std::vector<ControllerData>(4)))                       \
    F(LUA, MouseData, mouse, ())                                                                             \
    F(LUA, KeyboardData, keyboard, ())                                                                       \
    F(LUA, int, numControllers, (0))

// Everything the player does with keyboard, mouse and controllers this frame; one instance, on the
// Singleton entity. Written by the window library's routine on the main thread, read after it.
class CORE_API InputData : public Component
{
    PT_COMPONENT_BODY(InputData)
    PT_DECLARE_FIELDS(PT_FIELDS_InputData)
};

#define PT_REGISTRATION_INPUTDATA(R)                                                                         \
    R(STRUCT, ControllerData, ControllerData, "ControllerData")                                              \
    R(ARRAY, ControllerData, ControllerData, "vector<ControllerData>")                                       \
    R(STRUCT, MouseData, MouseData, "MouseData")                                                             \
    R(STRUCT, KeyboardData, KeyboardData, "KeyboardData")                                                    \
    R(COMPONENT, InputData, InputData, "InputData")
