#pragma once
// The ray-cast state that the rendering library keeps on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <array>
#include <cstdint>

using RayCastState = std::array<std::uint32_t, 6>;
#define PT_FIELDS_RayCastComponent(F) F(PLAIN, RayCastState, rayCastState, ())

// Six words of the rendering library's ray casts, zero by default; opaque to the engine. One
// instance; used by the rendering library on the main thread.
class CORE_API RayCastComponent : public Component
{
    PT_COMPONENT_BODY(RayCastComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_RayCastComponent)
};

#define PT_REGISTRATION_RAYCASTCOMPONENT(R)                                                                  \
    R(COMPONENT, RayCastComponent, RayCastComponent, "RayCastComponent")
