#pragma once
// A point light that the renderer draws for an entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/vec3.hpp>

#define PT_FIELDS_Light(F)                                                                                   \
    F(SAVED, glm::vec3, Position, (0.0f))                                                                    \
    F(SAVED, glm::vec3, Color, (0.0f))                                                                       \
    F(SAVED, float, Radius, (1.0f))

// Position, colour and reach of a light. Read by the renderer between updates; changed only by
// the routine that declared write access to it.
class CORE_API Light : public Component
{
    PT_COMPONENT_BODY(Light)
    PT_DECLARE_FIELDS(PT_FIELDS_Light)
};

#define PT_REGISTRATION_LIGHT(R)                                                                             \
    R(COMPONENT, Light, Light, "Light")
