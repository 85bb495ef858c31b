#pragma once
// The font state that the rendering library keeps on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#define PT_FIELDS_FontComponent(F) F(PLAIN, void*, handle, (nullptr))

// The rendering library's font handle; opaque to the engine, which only constructs, copies and
// releases it. One instance; used by the rendering library on the main thread.
class CORE_API FontComponent : public Component
{
    PT_COMPONENT_BODY(FontComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_FontComponent)
};

#define PT_REGISTRATION_FONTCOMPONENT(R)                                                                     \
    R(COMPONENT, FontComponent, FontComponent, "FontComponent")
