#pragma once
// The sky dome: its texture file, which design and level files set, and the rendering library's
// own dome object.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <string>

#define PT_FIELDS_SkyDomeComponent(F)                                                                        \
    F(PLAIN, void*, skyDome, (nullptr))                                                                      \
    F(SAVED, std::string, texture, ("sky.jpg"))                                                              \
    F(LUA, bool, dirtyFlag, (false))

// The sky dome's texture and change marker; the dome object is the rendering library's. One
// instance, on the Singleton entity; written by routines that declare write access to it.
class CORE_API SkyDomeComponent : public Component
{
    PT_COMPONENT_BODY(SkyDomeComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_SkyDomeComponent)
};

#define PT_REGISTRATION_SKYDOMECOMPONENT(R)                                                                  \
    R(COMPONENT, SkyDomeComponent, SkyDomeComponent, "SkyDomeComponent")
