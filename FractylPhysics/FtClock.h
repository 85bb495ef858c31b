#pragma once
// The library's millisecond counter for its timers: 32 bits over the steady clock, so unsigned
// differences stay right across a wrap. Tests replace the source; set it before stepping, not
// while a world runs on worker threads.

#include <cstdint>

namespace Fractyl
{
namespace FtClock
{
using Source = std::uint32_t (*)();
std::uint32_t Milliseconds();
/// Replaces the counter; null restores the steady clock.
void SetSource(Source source);
} // namespace FtClock
} // namespace Fractyl
