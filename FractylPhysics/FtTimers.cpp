/*
 * Expands the shared list into the timer definitions, in list order.
 */
#include "FractylPhysics/FtTimers.h"

namespace Fractyl
{
namespace FtTimers
{
#define FT_DEFINE_TIMER(name) ProfileTimer name{#name};
FT_PROFILE_TIMERS(FT_DEFINE_TIMER)
#undef FT_DEFINE_TIMER
} // namespace FtTimers
} // namespace Fractyl
