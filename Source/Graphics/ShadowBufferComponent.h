#pragma once
// The shadow-casting light and the ambient and back lights of the scene, set by design and level
// files and by scripts, with the rendering library's own shadow state beside them.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <cstdint>
#include <glm/glm.hpp>

#define PT_FIELDS_ShadowBufferComponent(F)                                                                   \
    F(PLAIN, std::uint32_t, shadowWord, (0))                                                                 \
    F(SAVED, glm::vec3, ShadowCaster, (0.0f, 0.0f, 0.0f))                                                    \
    F(SAVED, glm::vec3, ShadowCasterIntensity, (1.0f, 1.0f, 1.0f))                                           \
    F(SAVED, glm::vec3, ShadowCasterDirection, (0.0f, -1.0f, -1.0f))                                         \
    F(PLAIN, glm::mat4, lightMatrix, (1.0f))                                                                 \
    F(SAVED, glm::vec3, AmbientLight, (0.1f, 0.1f, 0.1f))                                                    \
    F(SAVED, glm::vec3, AmbientLightDirection, (0.0f, 0.0f, -1.0f))                                          \
    F(SAVED, glm::vec3, BackLight, (0.0f, 0.0f, 0.1f))                                                       \
    F(SAVED, glm::vec3, BackLightDirection, (0.0f, 0.0f, 1.0f))

// The scene's light parameters; lightMatrix (identity by default) and shadowWord belong to the
// rendering library. One instance; written by routines that declare write access to it.
class CORE_API ShadowBufferComponent : public Component
{
    PT_COMPONENT_BODY(ShadowBufferComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_ShadowBufferComponent)
};

#define PT_REGISTRATION_SHADOWBUFFERCOMPONENT(R)                                                             \
    R(COMPONENT, ShadowBufferComponent, ShadowBufferComponent, "ShadowBufferComponent")
