/*
 * Measures Start-to-End spans in milliseconds, keeping total, count and longest sample, while
 * constructors and destructor maintain one mutex-guarded list of live timers.
 */
#include "Base/Timer.h"

#include "Base/Platform.h"

#include <algorithm>
#include <mutex>

namespace
{
std::mutex s_timersMutex;

// Never freed: timers of other libraries may outlive this library's static destructors.
std::vector<Timer*>& Timers()
{
    static auto* timers = new std::vector<Timer*>;
    return *timers;
}
} // namespace

Timer::Timer()
{
    std::lock_guard lock(s_timersMutex);
    Timers().push_back(this);
}

Timer::Timer(const std::string& name) : Timer()
{
    m_name = name;
}

Timer::~Timer()
{
    std::lock_guard lock(s_timersMutex);
    auto& timers = Timers();
    timers.erase(std::find(timers.begin(), timers.end(), this));
}

void Timer::Start()
{
    m_startTime = timeGetTime();
    m_running = true;
}

void Timer::End()
{
    if (!m_running)
        return;
    m_running = false;

    // Unsigned difference: right across the clock's wrap.
    const unsigned sample = timeGetTime() - m_startTime;
    m_lastSample = sample;
    m_totalTime += sample;
    ++m_sampleCount;
    // The count test lets a first sample of 0 ms register; the strict comparison keeps the
    // earliest of equals, so 5, 9, 9 gives sample 2.
    if (m_sampleCount == 1 || sample > m_longestSampleTime)
    {
        m_longestSample = m_sampleCount;
        m_longestSampleTime = sample;
    }
}

const std::vector<Timer*>& Timer::GetAllTimers()
{
    // This is the live list, returned unlocked: creating or destroying a timer while walking it
    // invalidates iterators.
    return Timers();
}
