/*
 * Reads time through one replaceable function pointer, which SetSource never leaves null, so
 * Milliseconds calls it unchecked.
 */
#include "FractylPhysics/FtClock.h"

#include <chrono>

namespace Fractyl
{
namespace
{
std::uint32_t SteadyMilliseconds()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so 4294967295 is followed by 0, after about 49.7 days.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

FtClock::Source s_source = &SteadyMilliseconds;
} // namespace

namespace FtClock
{
std::uint32_t Milliseconds()
{
    return s_source();
}

void SetSource(Source source)
{
    s_source = source ? source : &SteadyMilliseconds;
}
} // namespace FtClock
} // namespace Fractyl
