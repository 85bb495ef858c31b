#pragma once
// A decal that the renderer projects for an entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <string>

#define PT_FIELDS_Decal(F)                                                                                   \
    F(SAVED, std::string, decal_texture, ())                                                                 \
    F(SAVED, int, decalID, (1))

// The texture and id of a decal. Read by the renderer between updates; changed only by the
// routine that declared write access to it.
class CORE_API Decal : public Component
{
    PT_COMPONENT_BODY(Decal)
    PT_DECLARE_FIELDS(PT_FIELDS_Decal)
};

#define PT_REGISTRATION_DECAL(R)                                                                             \
    R(COMPONENT, Decal, Decal, "Decal")
