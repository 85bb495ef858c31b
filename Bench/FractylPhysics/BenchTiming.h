#pragma once
// Timing of the physics benchmarks that compare with a peer in the same run: this thread's
// processor time, which other work on a shared machine does not inflate, per iteration.

#include <benchmark/benchmark.h>

#include <ctime>

namespace BenchTiming
{
/// Milliseconds of this thread's processor time.
inline double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

/// Runs work once per iteration; the milliseconds per iteration, also the counter "ms".
template <class Work> double Timed(benchmark::State& state, Work work)
{
    const double begin = ThreadMilliseconds();
    for (auto _ : state)
        work();
    const double perIteration = (ThreadMilliseconds() - begin) / static_cast<double>(state.iterations());
    state.counters["ms"] = perIteration;
    return perIteration;
}
} // namespace BenchTiming
