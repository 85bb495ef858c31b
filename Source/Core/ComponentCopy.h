#pragma once
// The copy constructor of a component that runs a behaviour tree, written from its field table.

#include "Core/BehaviorTree.h"

// How a copied component takes each field: as it is, except the running state of a behaviour
// tree, which belongs to the component that set it up. A copy starts with an empty runner and no
// blackboard, so no task is deleted and no blackboard returned to its pool twice.
namespace ComponentCopy
{
template <class T> const T& Of(const T& field)
{
    return field;
}
inline BT::Behavior Of(const BT::Behavior&)
{
    return BT::Behavior();
}
inline Blackboard* Of(Blackboard* const&)
{
    return nullptr;
}
} // namespace ComponentCopy

/// In a copy constructor with `other` in scope: the member initialisers of every row of TABLE.
#define PT_COPY_FIELD(kind, type, name, init) , name(ComponentCopy::Of(other.name))
#define PT_COPY_FIELDS(TABLE) TABLE(PT_COPY_FIELD)
