#pragma once
// Where an entity stands in the world, how it is turned and how it is scaled.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// The rotation is stored x, y, z, w and starts at (0, 0, 1, 0), a half turn about z rather than the
// identity; its initialiser is written w first, as glm's constructor takes it.
#define PT_FIELDS_Transform(F)                                                                               \
    F(SAVED, glm::vec3, pos, (0.0f))                                                                         \
    F(SAVED, glm::quat, rotation, (0.0f, 0.0f, 0.0f, 1.0f))                                                  \
    F(SAVED, glm::vec3, scale, (1.0f))

// Position, orientation and scale of an entity. Changed only by the routine that declared write
// access to it; read by the renderer and the physics library between updates.
class CORE_API Transform : public Component
{
    PT_COMPONENT_BODY(Transform)
    PT_DECLARE_FIELDS(PT_FIELDS_Transform)
};

#define PT_REGISTRATION_TRANSFORM(R)                                                                         \
    R(COMPONENT, Transform, Transform, "Transform")
