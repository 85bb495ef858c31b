// The scheduler's own cost per frame: 24 routines with empty updates run by RoutineManager::Update
// on the main thread and the workers, against the same 24 updates called in a plain loop.

#include "Bench/Core/BenchFolder.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"

#include <benchmark/benchmark.h>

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

private:
    std::string m_name;
};

enum Shape
{
    /// No declarations: every routine is a worker and all are ready at once.
    e_independent,
    /// Four chains of five writers on their own types, two main-thread routines and two default
    /// readers: the shape of a game's frame, with waits on both sides.
    e_chained,
};

std::vector<std::unique_ptr<EmptyRoutine>> MakeRoutines(Shape shape)
{
    std::vector<std::unique_ptr<EmptyRoutine>> routines;
    for (int i = 0; i < kRoutineCount; ++i)
    {
        const bool mainThread = shape == e_chained && i >= 20 && i < 22;
        routines.push_back(std::make_unique<EmptyRoutine>(i, mainThread));
    }
    if (shape == e_chained)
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

void PlainLoop(benchmark::State& state)
{
    auto routines = MakeRoutines(static_cast<Shape>(state.range(0)));
    std::vector<Routine*> list;
    for (auto& routine : routines)
        list.push_back(routine.get());
    for (auto _ : state)
    {
        for (Routine* routine : list)
            routine->Update(0.016f);
        benchmark::ClobberMemory();
    }
    RoutineManager::Destroy();
}

void SchedulerFrame(benchmark::State& state)
{
    // The scheduler writes its dependency-graph report into the working folder.
    BenchFolder folder;
    auto routines = MakeRoutines(static_cast<Shape>(state.range(0)));
    RoutineManager::SetWorkerThreadCountOverride(static_cast<unsigned>(state.range(1)));
    RoutineManager& manager = RoutineManager::Get();
    if (!manager.Initialize())
    {
        state.SkipWithError("the routines could not be scheduled");
        RoutineManager::Destroy();
        return;
    }
    for (auto _ : state)
        manager.Update(0.016f);
    state.counters["workers"] = RoutineManager::GetWorkerThreadCount();
    RoutineManager::Destroy();
    RoutineManager::SetWorkerThreadCountOverride(0);
}
} // namespace

BENCHMARK(PlainLoop)->ArgName("chained")->Arg(e_independent)->Arg(e_chained);
// The second argument is the number of workers; 0 is the engine's own choice (processors - 1).
BENCHMARK(SchedulerFrame)
    ->ArgNames({"chained", "workers"})
    ->ArgsProduct({{e_independent, e_chained}, {1, 3, 0}})
    ->UseRealTime();
