#pragma once
// The level editor's windows, kept on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <vector>

#define PT_FIELDS_EditorWindows(F)                                                                           \
    /** The editor's windows; the entries are not owned. */                                                  \
    F(PLAIN, std::vector<void*>, windows, ())                                                                \
    F(PLAIN, unsigned char, editorFlag, (0))

// The level editor's open windows and one flag; one instance. Nothing of it is reflected. Used
// only by the level editor's thread.
class CORE_API EditorWindows : public Component
{
    PT_COMPONENT_BODY(EditorWindows)
    PT_DECLARE_FIELDS(PT_FIELDS_EditorWindows)
};

#define PT_REGISTRATION_EDITORWINDOWS(R)                                                                     \
    R(COMPONENT, EditorWindows, EditorWindows, "EditorWindows")
