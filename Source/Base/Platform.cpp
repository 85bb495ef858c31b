/*
 * Wraps the standard library and /proc behind a few free functions. timeGetTime and Sleep call
 * through two atomic function pointers that start at the real versions, so SetClock and SetSleep
 * can swap them while other threads are calling. CreateDirectoryA runs its path through
 * NormalizePath before it touches the disk.
 */
#include "Base/Platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
std::uint32_t RealClock()
{
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    // The cast keeps the low 32 bits, which gives the wrap: a reading of 5 after one of 4294967290
    // still differs by 11.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void RealSleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<Platform::ClockFn> s_clock{&RealClock};
std::atomic<Platform::SleepFn> s_sleep{&RealSleep};
} // namespace

std::uint32_t timeGetTime()
{
    return s_clock.load()();
}

void Sleep(std::uint32_t milliseconds)
{
    s_sleep.load()(milliseconds);
}

bool IsDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        // strtol, not stol: a line that is not a number must not throw.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

unsigned GetProcessorCount()
{
    return std::thread::hardware_concurrency();
}

bool CreateDirectoryA(const std::string& path)
{
    std::error_code error;
    // The result is not used because it is also false for a folder that already exists; the
    // is_directory call below decides.
    std::filesystem::create_directories(NormalizePath(path), error);
    return std::filesystem::is_directory(NormalizePath(path), error);
}

std::string NormalizePath(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

namespace Platform
{
void SetClock(ClockFn clock)
{
    s_clock = clock ? clock : &RealClock;
}

void SetSleep(SleepFn sleep)
{
    s_sleep = sleep ? sleep : &RealSleep;
}
} // namespace Platform
