#pragma once
// Entry by which a constraint hangs in one body's list: each constraint has one edge in each of
// its two bodies. Touched by the constraint's owner and the solver on the step's thread.

#include <cstdint>

namespace Fractyl
{
class IConstraint;
class RigidBody;

/// Kind of the contact constraint; joints carry other, non-zero kinds.
constexpr std::int32_t kContactConstraintKind = 0;

struct ConstraintEdge
{
    ConstraintEdge* prev = nullptr; ///< in the owner's edge list
    ConstraintEdge* next = nullptr;
    IConstraint* constraint = nullptr;
    RigidBody* other = nullptr; ///< the constraint's other body
    RigidBody* owner = nullptr; ///< the body whose list holds the edge; null once that body is destroyed
    std::int32_t kind =
        -1; ///< the constraint's kind, so a body finds its contacts without reaching into them
};
} // namespace Fractyl
