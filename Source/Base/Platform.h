#pragma once
// The few operating-system services the engine relies on: a millisecond clock, sleeping,
// the debugger check, the processor count and folder creation. Tests replace the clock
// and the sleep so that nothing waits for real time.

#include "Base/BaseAPI.h"

#include <cstdint>
#include <string>

/// Milliseconds since an arbitrary start; wraps at 2^32, so differences stay valid.
BASE_API std::uint32_t timeGetTime();
BASE_API void Sleep(std::uint32_t milliseconds);
/// True when a tracer is attached to the process.
BASE_API bool IsDebuggerPresent();
/// Logical processors; 0 when unknown.
BASE_API unsigned GetProcessorCount();
/// Creates the folder and its parents; true when it exists afterwards.
BASE_API bool CreateDirectoryA(const std::string& path);
/// Turns the '\' separators of data paths into '/'.
BASE_API std::string NormalizePath(const std::string& path);

namespace Platform
{
using ClockFn = std::uint32_t (*)();
using SleepFn = void (*)(std::uint32_t);

/// Replaces the clock behind timeGetTime; null restores the real one.
BASE_API void SetClock(ClockFn clock);
/// Replaces what Sleep does; null restores real sleeping.
BASE_API void SetSleep(SleepFn sleep);
} // namespace Platform
