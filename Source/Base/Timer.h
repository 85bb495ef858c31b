#pragma once
// A named stopwatch over the millisecond clock. Every live timer is listed, in creation order,
// for the timing report at exit. One thread at a time starts and ends a timer (a routine's
// timer runs on the thread that updates it); creation and destruction are serialised.

#include "Base/BaseAPI.h"

#include <string>
#include <vector>

class BASE_API Timer
{
public:
    Timer();
    explicit Timer(const std::string& name);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }

    void Start();
    /// Ends the sample begun by Start; an End without a Start records nothing.
    void End();

    unsigned GetLastSample() const { return m_lastSample; }
    unsigned GetSampleCnt() const { return m_sampleCount; }
    unsigned GetTotalTime() const { return m_totalTime; }
    /// Number (1-based) of the longest sample; 0 before any sample.
    unsigned GetLongestSample() const { return m_longestSample; }
    unsigned GetLongestSampleTime() const { return m_longestSampleTime; }

    /// Every live timer, oldest first. Timers are made and destroyed on the main thread.
    static const std::vector<Timer*>& GetAllTimers();

private:
    std::string m_name;
    unsigned m_startTime = 0;
    bool m_running = false;
    unsigned m_lastSample = 0;
    unsigned m_sampleCount = 0;
    unsigned m_totalTime = 0;
    unsigned m_longestSample = 0;
    unsigned m_longestSampleTime = 0;
};
