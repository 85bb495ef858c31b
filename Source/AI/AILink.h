#pragma once
// The link from an entity to a companion entity that the AI library keeps beside it.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/vec2.hpp>

class Entity;
class EntityDef;

#define PT_FIELDS_AILink(F)                                                                                  \
    /** Definition of the linked entity; written to files by its name. */                                    \
    F(SAVED, EntityDef*, childDef, (nullptr))                                                                \
    F(SAVED, glm::vec2, offset, (2.0f, 0.0f))                                                                \
    F(SAVED, float, followOffset, (4.0f))                                                                    \
    /** The linking entity. */                                                                               \
    F(LUA, Entity*, parent, (nullptr))                                                                       \
    /** The linked entity. */                                                                                \
    F(LUA, Entity*, child, (nullptr))

// A companion link: which definition the companion comes from, where it keeps, and both ends.
// Changed only by the routine that declared write access to it.
class CORE_API AILink : public Component
{
    PT_COMPONENT_BODY(AILink)
    PT_DECLARE_FIELDS(PT_FIELDS_AILink)
};

#define PT_REGISTRATION_AILINK(R)                                                                            \
    R(COMPONENT, AILink, AILink, "AILink")
