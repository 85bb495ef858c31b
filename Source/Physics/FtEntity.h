#pragma once
// An entity's presence in the physics world, with the material it is made of.

#include "Core/Component.h"
#include "Core/MetaTable.h"

class IFtEntity;

#define PT_VALUES_PhysicsMaterial(V)                                                                         \
    V(e_flesh, 0) V(e_aluminum, 1) V(e_stone, 2) V(e_steel, 3) V(e_rubber, 4) V(e_cork, 5)
PT_DECLARE_ENUM(PhysicsMaterial, signed char, PT_VALUES_PhysicsMaterial)

#define PT_FIELDS_FtEntity(F)                                                                                \
    /** The physics library's entity for this entity; not owned. */                                          \
    F(PLAIN, IFtEntity*, physicsEntity, (nullptr))                                                           \
    F(SAVED, PhysicsMaterial, physMaterial, (e_flesh))

// The physics entity of an entity and its material. Changed only by the routine that declared
// write access to it; a copy shares the physics entity with its source.
class CORE_API FtEntity : public Component
{
    PT_COMPONENT_BODY(FtEntity)
    PT_DECLARE_FIELDS(PT_FIELDS_FtEntity)
};

#define PT_REGISTRATION_FTENTITY(R)                                                                          \
    R(ENUM, PhysicsMaterial, PhysicsMaterial, "PhysicsMaterial")                                             \
    R(COMPONENT, FtEntity, FtEntity, "FtEntity")
