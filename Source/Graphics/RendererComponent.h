#pragma once
// The renderer state that the rendering library keeps on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <array>

using RendererHandles = std::array<void*, 2>;
#define PT_FIELDS_RendererComponent(F) F(PLAIN, RendererHandles, handles, ())

// The rendering library's two renderer handles; opaque to the engine, which only constructs,
// copies and releases them. One instance; used by the rendering library on the main thread.
class CORE_API RendererComponent : public Component
{
    PT_COMPONENT_BODY(RendererComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_RendererComponent)
};

#define PT_REGISTRATION_RENDERERCOMPONENT(R)                                                                 \
    R(COMPONENT, RendererComponent, RendererComponent, "RendererComponent")
