#pragma once
// The window's events of the frame: whether one arrived, the window size and the keyboard focus.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#define PT_VALUES_WindowFocus(V)                                                                             \
    V(e_hasFocus, 0)                                                                                         \
    V(e_lostFocus, 1)
PT_DECLARE_ENUM(WindowFocus, signed char, PT_VALUES_WindowFocus)

#define PT_FIELDS_WindowResize(F)                                                                            \
    F(SAVED, int, width, (0))                                                                                \
    F(SAVED, int, height, (0))                                                                               \
    F(SAVED, bool, fullScreen, (false))

// The window's size and full-screen switch. A plain value; no thread rule of its own.
struct CORE_API WindowResize
{
    PT_DECLARE_FIELDS(PT_FIELDS_WindowResize)
};

#define PT_FIELDS_WindowEventData(F)                                                                         \
    F(LUA, bool, windowEvent, (false))                                                                       \
    F(LUA, WindowResize, windowResize, ())                                                                   \
    F(LUA, WindowFocus, windowFocus, (e_hasFocus))

// The window's state of the frame; one instance, on the Singleton entity. Written by the window
// library's routine on the main thread, read by routines ordered after it.
class CORE_API WindowEventData : public Component
{
    PT_COMPONENT_BODY(WindowEventData)
    PT_DECLARE_FIELDS(PT_FIELDS_WindowEventData)
};

#define PT_REGISTRATION_WINDOWEVENTDATA(R)                                                                   \
    R(ENUM, WindowFocus, WindowFocus, "WindowFocus")                                                         \
    R(STRUCT, WindowResize, WindowResize, "WindowResize")                                                    \
    R(COMPONENT, WindowEventData, WindowEventData, "WindowEventData")
