#pragma once
// The debug switches that the rendering library keeps on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <array>

using DebugFlags = std::array<bool, 2>;
#define PT_FIELDS_DebugToggleComponent(F) F(PLAIN, DebugFlags, debugFlags, ())

// Two debug switches of the rendering library, both off by default; opaque to the engine. One
// instance; used by the rendering library on the main thread.
class CORE_API DebugToggleComponent : public Component
{
    PT_COMPONENT_BODY(DebugToggleComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_DebugToggleComponent)
};

#define PT_REGISTRATION_DEBUGTOGGLE(R)                                                                       \
    R(COMPONENT, DebugToggleComponent, DebugToggleComponent, "DebugToggleComponent")
