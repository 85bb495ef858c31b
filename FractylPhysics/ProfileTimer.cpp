/*
 * Sums elapsed milliseconds per named timer and prints them as a table. A timer holds a single
 * start value, so each Start needs its End before the next Start; a nested Start would overwrite
 * the outer one. ReportTimers reads the same list the constructor fills.
 */
#include "FractylPhysics/ProfileTimer.h"

#include "FractylPhysics/FtClock.h"
#include "FractylPhysics/PhysicsLog.h"

#include <algorithm>

namespace Fractyl
{
ProfileTimer::ProfileTimer(const std::string& timerName) : name(timerName)
{
    List().push_back(this);
}

std::vector<ProfileTimer*>& ProfileTimer::List()
{
    // Made by the first timer, so it outlives every timer.
    static std::vector<ProfileTimer*> timers;
    return timers;
}

const std::vector<ProfileTimer*>& ProfileTimer::All()
{
    return List();
}

void ProfileTimer::Start()
{
    // Counted at the start, so a measurement still running is in samples but not yet in total.
    ++samples;
    start = FtClock::Milliseconds();
}

void ProfileTimer::End()
{
    // Unsigned subtraction stays right across one wrap of the counter: a start of 4294967290 and a
    // clock of 4 give 10.
    const std::uint32_t elapsed = FtClock::Milliseconds() - start;
    total += elapsed;
    longest = std::max(longest, elapsed);
    last = elapsed;
    start = 0;
}

void ProfileTimer::Reset()
{
    samples = total = longest = start = last = 0;
}

void ReportTimers(PhysicsLog& log, float totalUpdateTime)
{
    // The fraction is dropped, so a total of 0.9 ms becomes 0 and the shares below are reported as
    // 0.
    const int totalMs = static_cast<int>(totalUpdateTime);
    log.Write("\n");
    log.Write("Total Timer: %d \n", totalMs);
    log.Write("Timer Info: \n");
    log.Write("\tName\tTotal\tLongest\tSamples\tPercent\tAvg \n");
    for (const ProfileTimer* timer : ProfileTimer::All())
    {
        // With no update time at all the share is reported as 0 rather than a division by zero.
        const float percent = totalMs != 0 ? static_cast<float>(timer->total) / totalMs * 100.0f : 0.0f;
        // An average of -1 marks a timer that was never started; 90 ms over 4 samples gives 22.5.
        const float average = timer->samples != 0 ? static_cast<float>(timer->total) / timer->samples : -1.0f;
        log.Write("%10s\t%5d\t%5d\t%5d\t%2.3f\t%2.2f \n", timer->name.c_str(), static_cast<int>(timer->total),
                  static_cast<int>(timer->longest), static_cast<int>(timer->samples), percent, average);
    }
    // Write adds the newline itself, so empty text ends the report with a blank line.
    log.Write("%s", "");
}
} // namespace Fractyl
