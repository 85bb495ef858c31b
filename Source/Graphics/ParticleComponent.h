#pragma once
// A particle system that the renderer runs for an entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <string>

#define PT_FIELDS_ParticleComponent(F)                                                                       \
    /** Held for the renderer; only set to null and copied here. */                                          \
    F(PLAIN, void*, handle, (nullptr))                                                                       \
    /** Name of the particle system to run. */                                                               \
    F(SAVED, std::string, systemName, ("ParticleEmitter"))                                                   \
    F(LUA, std::string, textureFile, ())                                                                     \
    /** OpenGL source blend factor; 770 is source alpha. */                                                  \
    F(LUA, unsigned, SourceBlending, (770u))                                                                 \
    /** OpenGL destination blend factor; 1 is one. */                                                        \
    F(LUA, unsigned, DstBlending, (1u))

// Which particle system an entity emits and how it blends. Read by the renderer between updates;
// changed only by the routine that declared write access to it.
class CORE_API ParticleComponent : public Component
{
    PT_COMPONENT_BODY(ParticleComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_ParticleComponent)
};

#define PT_REGISTRATION_PARTICLECOMPONENT(R)                                                                 \
    R(COMPONENT, ParticleComponent, ParticleComponent, "ParticleComponent")
