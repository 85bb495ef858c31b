#pragma once
// What the renderer draws for an entity: its model, shader and material and the drawing
// parameters that only the renderer interprets.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

class RenderPrototype;
class Uniform;

#define PT_FIELDS_Prototype(F)                                                                               \
    F(SAVED, std::string, modelName, ())                                                                     \
    F(SAVED, std::string, shaderName, ())                                                                    \
    F(SAVED, std::string, materialName, ())

// Which model, shader and material to draw; empty names are valid data. Plain data, not
// thread-safe.
struct CORE_API Prototype
{
    PT_DECLARE_FIELDS(PT_FIELDS_Prototype)
};

#define PT_FIELDS_Render(F)                                                                                  \
    /** The renderer's draw object for this entity; not owned. */                                            \
    F(PLAIN, RenderPrototype*, renderPrototype, (nullptr))                                                   \
    F(SAVED, Prototype, prototype, ())                                                                       \
    /** The "skinningMatrices" uniform of an animated entity; not owned. */                                  \
    F(PLAIN, Uniform*, skinningUniform, (nullptr))                                                           \
    F(SAVED, float, Alpha, (1.0f))                                                                           \
    F(SAVED, bool, outlined, (false))                                                                        \
    F(LUA, bool, outlinedDirtyFlag, (false))                                                                 \
    F(SAVED, int, bTiling, (0))                                                                              \
    F(SAVED, glm::vec2, TextureScale, (0.1f, 0.1f))                                                          \
    F(SAVED, glm::vec3, TintColor, (0.0f))                                                                   \
    F(SAVED, int, RenderPass, (0))                                                                           \
    F(LUA, bool, RenderPassDirtyFlag, (false))                                                               \
    F(SAVED, bool, ShadowPass, (true))                                                                       \
    F(LUA, bool, ShadowPassDirtyFlag, (false))                                                               \
    F(SAVED, float, zOffset, (0.0f))                                                                         \
    F(SAVED, int, decalID, (0))                                                                              \
    F(LUA, bool, visibleByCamera, (true))

// How the renderer draws an entity. Written by the routine that declared write access to it and
// by the animation routine; read by the renderer between updates. A copy shares the renderer's
// objects with its source.
class CORE_API Render : public Component
{
    PT_COMPONENT_BODY(Render)
    PT_DECLARE_FIELDS(PT_FIELDS_Render)
};

#define PT_REGISTRATION_RENDER(R)                                                                            \
    R(STRUCT, Prototype, Prototype, "Prototype")                                                             \
    R(COMPONENT, Render, Render, "Render")
