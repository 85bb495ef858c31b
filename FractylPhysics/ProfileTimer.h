#pragma once
// A named millisecond timer of the library's own work. Every timer registers itself in one list,
// in construction order. Each timer is used by one thread at a time (one task in threaded steps).

#include <cstdint>
#include <string>
#include <vector>

namespace Fractyl
{
class PhysicsLog;

class ProfileTimer
{
public:
    explicit ProfileTimer(const std::string& timerName);
    ProfileTimer(const ProfileTimer&) = delete;
    ProfileTimer& operator=(const ProfileTimer&) = delete;

    void Start();
    void End();
    /// Counters back to 0 (tests and benchmarks only).
    void Reset();

    /// Every timer, in construction order.
    static const std::vector<ProfileTimer*>& All();

    std::string name;
    std::uint32_t samples = 0; ///< measurements started
    std::uint32_t total = 0;   ///< milliseconds
    std::uint32_t longest = 0; ///< milliseconds
    std::uint32_t start = 0;   ///< clock at the running measurement's start, 0 when none runs
    std::uint32_t last = 0;    ///< milliseconds of the latest measurement

private:
    static std::vector<ProfileTimer*>& List();
};

// Starts a timer for the rest of the scope, so every path out of a phase ends its measurement.
// Same threading rule as the timer it runs.
class ScopedTimer
{
public:
    explicit ScopedTimer(ProfileTimer& timer) : m_timer(timer) { m_timer.Start(); }
    ~ScopedTimer() { m_timer.End(); }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    ProfileTimer& m_timer;
};

/// The timer report written to the log when a world is destroyed.
void ReportTimers(PhysicsLog& log, float totalUpdateTime);
} // namespace Fractyl
