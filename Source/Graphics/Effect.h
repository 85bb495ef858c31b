#pragma once
// A timed screen effect that the renderer plays for an entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#define PT_FIELDS_Effect(F)                                                                                  \
    F(SAVED, bool, trigger, (false))                                                                         \
    F(SAVED, float, time, (6.0f))                                                                            \
    F(SAVED, float, timeElapse, (0.0f))

// Whether an effect is triggered, how long it lasts and how far it has run. Read by the renderer
// between updates; changed only by the routine that declared write access to it.
class CORE_API Effect : public Component
{
    PT_COMPONENT_BODY(Effect)
    PT_DECLARE_FIELDS(PT_FIELDS_Effect)
};

#define PT_REGISTRATION_EFFECT(R)                                                                            \
    R(COMPONENT, Effect, Effect, "Effect")
