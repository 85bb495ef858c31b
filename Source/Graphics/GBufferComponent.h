#pragma once
// The G-buffer state that the rendering library keeps on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <array>

using GBufferHandles = std::array<void*, 2>;
#define PT_FIELDS_GBufferComponent(F) F(PLAIN, GBufferHandles, handles, ())

// The rendering library's two G-buffer handles; opaque to the engine, which only constructs,
// copies and releases them. One instance; used by the rendering library on the main thread.
class CORE_API GBufferComponent : public Component
{
    PT_COMPONENT_BODY(GBufferComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_GBufferComponent)
};

#define PT_REGISTRATION_GBUFFERCOMPONENT(R)                                                                  \
    R(COMPONENT, GBufferComponent, GBufferComponent, "GBufferComponent")
