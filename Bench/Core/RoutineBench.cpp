// The scheduler's own cost per frame: 24 routines with empty updates run by RoutineManager::Update
// on the main thread and the workers, against the same 24 updates called in a plain loop that
// starts and ends each routine's timer as the scheduler does. Each scheduler run reports its ratio
// to the plain loop of the same shape ("ratio", measured earlier in the same run).

#include "Bench/Core/BenchFolder.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kRoutineCount = 24;

class EmptyRoutine : public Routine
{
public:
    EmptyRoutine(int number, bool mainThread)
        : Routine(-1, mainThread), m_name("Empty" + std::to_string(number))
    {
    }
    std::string GetName() const override { return m_name; }
    const char* GetLibraryName() const override { return "Game"; }
    void Update(float dt) override { benchmark::DoNotOptimize(dt); }
    void Declare(ComponentType type, int accessFlags, int priority)
    {
        m_componentEntries.resize(m_componentEntries.size() + 1);
        RegisterComponent(type, static_cast<int>(m_componentEntries.size()) - 1, accessFlags, priority);
    }
    /// What the scheduler does around an update.
    void TimedUpdate(float dt)
    {
        m_timer.Start();
        static_cast<Routine*>(this)->Update(dt);
        m_timer.End();
    }

private:
    std::string m_name;
};

enum Shape
{
    /// No declarations: every routine is a worker and all are ready at once.
    e_independent,
    /// Writers of one type with priorities 0 to 23: each waits for the one before.
    e_chain,
    /// Four chains of five writers on their own types, two main-thread routines and two default
    /// readers: the shape of a game's frame, with waits on both sides.
    e_mixed,
    e_shapeCount
};

std::vector<std::unique_ptr<EmptyRoutine>> MakeRoutines(Shape shape)
{
    std::vector<std::unique_ptr<EmptyRoutine>> routines;
    for (int i = 0; i < kRoutineCount; ++i)
    {
        const bool mainThread = shape == e_mixed && i >= 20 && i < 22;
        routines.push_back(std::make_unique<EmptyRoutine>(i, mainThread));
    }
    if (shape == e_chain)
    {
        for (int i = 0; i < kRoutineCount; ++i)
            routines[i]->Declare(e_ctTransform, e_caWrite, i);
    }
    if (shape == e_mixed)
    {
        const ComponentType chainTypes[] = {e_ctTransform, e_ctMove, e_ctBody, e_ctWeapon};
        for (int i = 0; i < 20; ++i)
            routines[i]->Declare(chainTypes[i / 5], e_caWrite, i % 5);
        // Main thread: one reads the first chain's type, the other writes a type the last two read.
        routines[20]->Declare(e_ctTransform, e_caRead, -1);
        routines[21]->Declare(e_ctInputData, e_caWrite, 0);
        routines[22]->Declare(e_ctInputData, e_caRead, -1);
        routines[23]->Declare(e_ctMove, e_caRead, -1);
    }
    return routines;
}

/// Nanoseconds per frame of the latest plain loop of each shape, for the scheduler's ratio.
double s_plainNanoseconds[e_shapeCount] = {};

double NanosecondsPerIteration(std::chrono::steady_clock::time_point begin, const benchmark::State& state)
{
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / static_cast<double>(state.iterations());
}

void PlainLoopWithTimers(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    auto routines = MakeRoutines(shape);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (auto& routine : routines)
            routine->TimedUpdate(0.016f);
        benchmark::ClobberMemory();
    }
    s_plainNanoseconds[shape] = NanosecondsPerIteration(begin, state);
    RoutineManager::Destroy();
}

void SchedulerFrame(benchmark::State& state)
{
    // The scheduler writes its dependency-graph report into the working folder.
    BenchFolder folder;
    const auto shape = static_cast<Shape>(state.range(0));
    auto routines = MakeRoutines(shape);
    RoutineManager::SetWorkerThreadCountOverride(static_cast<unsigned>(state.range(1)));
    RoutineManager& manager = RoutineManager::Get();
    if (!manager.Initialize())
    {
        state.SkipWithError("the routines could not be scheduled");
        RoutineManager::Destroy();
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        manager.Update(0.016f);
    const double perFrame = NanosecondsPerIteration(begin, state);
    state.counters["workers"] = RoutineManager::GetWorkerThreadCount();
    if (s_plainNanoseconds[shape] > 0.0)
        state.counters["ratio"] = perFrame / s_plainNanoseconds[shape];
    RoutineManager::Destroy();
    RoutineManager::SetWorkerThreadCountOverride(0);
}
} // namespace

// The argument names the shape: 0 independent, 1 chain, 2 mixed.
BENCHMARK(PlainLoopWithTimers)->ArgName("shape")->DenseRange(e_independent, e_mixed)->UseRealTime();
// The second argument is the number of workers; 0 is the engine's own choice (processors - 1).
BENCHMARK(SchedulerFrame)
    ->ArgNames({"shape", "workers"})
    ->ArgsProduct({{e_independent, e_chain, e_mixed}, {1, 4, 0}})
    ->UseRealTime();
