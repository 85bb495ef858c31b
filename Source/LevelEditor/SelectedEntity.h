#pragma once
// The level editor's selection, kept on the Singleton entity.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <cstdint>

/// What the level editor selected; only the editor gives it meaning.
struct SelectionState
{
    std::uint32_t words[4];
    std::uint8_t bytes[4];
};

#define PT_FIELDS_SelectedEntity(F) F(PLAIN, SelectionState, selectionState, ())

// The level editor's selection state; one instance. Nothing of it is reflected. Used only by the
// level editor's thread.
class CORE_API SelectedEntity : public Component
{
    PT_COMPONENT_BODY(SelectedEntity)
    PT_DECLARE_FIELDS(PT_FIELDS_SelectedEntity)
};

#define PT_REGISTRATION_SELECTEDENTITY(R)                                                                    \
    R(COMPONENT, SelectedEntity, SelectedEntity, "SelectedEntity")
