/*
 * Keeps the timer names in one macro list that is expanded twice: here into extern declarations,
 * and in the source file into definitions. A timer added to the list is thus declared and defined
 * together.
 */
#pragma once
// The library's fourteen profile timers, in report order. They are constructed from one
// translation unit, so their order never depends on link order.

#include "FractylPhysics/ProfileTimer.h"

namespace Fractyl
{
// X is a macro applied to each name in turn. The order of the entries is the order of
// construction, so moving one changes it. Every entry but the last needs its trailing backslash,
// or the list ends early.
#define FT_PROFILE_TIMERS(X)                                                                                 \
    X(CnstrntStart)                                                                                          \
    X(Islanding)                                                                                             \
    X(CnstntSolve)                                                                                           \
    X(CstrntFinish)                                                                                          \
    X(UpdateTimer)                                                                                           \
    X(FullStep)                                                                                              \
    X(IntVel)                                                                                                \
    X(Collisions)                                                                                            \
    X(BroadPhase)                                                                                            \
    X(NarrowPhase)                                                                                           \
    X(Constraints)                                                                                           \
    X(IntPosn)                                                                                               \
    X(EntManager)                                                                                            \
    X(Subsystems)

namespace FtTimers
{
// X(IntVel) becomes extern ProfileTimer IntVel here; the defining macro also turns the name into
// the string "IntVel".
#define FT_DECLARE_TIMER(name) extern ProfileTimer name;
FT_PROFILE_TIMERS(FT_DECLARE_TIMER)
#undef FT_DECLARE_TIMER
} // namespace FtTimers
} // namespace Fractyl
