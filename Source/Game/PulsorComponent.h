#pragma once
// Flashing an entity's tint a number of times, as when it is hurt.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>

#define PT_FIELDS_PulsorComponent(F)                                                                         \
    /** The tint at the top of a pulse. */                                                                   \
    F(SAVED, glm::vec3, finalColor, (0.0f))                                                                  \
    /** Seconds from no tint to finalColor; a pulse lasts twice as long. */                                  \
    F(SAVED, float, pulseTime, (0.0f))                                                                       \
    /** Pulses still to show. */                                                                             \
    F(SAVED, int, pulses, (0))                                                                               \
    F(LUA, float, currTime, (0.0f))

// Flashes the tint of the entity's Render. Changed only by the routine that declared write access
// to it.
class CORE_API PulsorComponent : public Component
{
    PT_COMPONENT_BODY(PulsorComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_PulsorComponent)
};

#define PT_REGISTRATION_PULSORCOMPONENT(R)                                                                   \
    R(COMPONENT, PulsorComponent, PulsorComponent, "PulsorComponent")
