// Idle workers sleep: while no frame runs, and between the frames of a capped frame rate, they
// use next to no processor time, and they still run every routine of every frame.

#include "Tests/Core/RoutineTestRoutine.h"

#include <chrono>
#include <ctime>
#include <thread>

using Testing::TestRoutine;

namespace
{
/// Processor time used by the whole process so far.
std::chrono::duration<double> ProcessTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

using RoutineParking = Testing::RoutineTest;

TEST_F(RoutineParking, IdleWorkersUseNextToNoProcessorTime)
{
    using namespace std::chrono_literals;
    // Eight worker routines on their own, a chain of four and a main-thread reader of it.
    std::vector<TestRoutine*> routines;
    for (int i = 0; i < 8; ++i)
        routines.push_back(&Add("Alone" + std::to_string(i)));
    for (int priority = 0; priority < 4; ++priority)
        routines.push_back(&Add("Chain" + std::to_string(priority)).Writes(e_ctMove, priority));
    routines.push_back(&Add("Reader", true).Reads(e_ctMove));
    ASSERT_TRUE(Manager().Initialize());
    const unsigned workers = RoutineManager::GetWorkerThreadCount();

    // Frames one after another, then none: spinning workers would use about one processor each.
    for (int frame = 0; frame < 200; ++frame)
        Manager().Update(0.01f);
    std::this_thread::sleep_for(20ms);
    auto before = ProcessTime();
    const auto quiet = 200ms;
    std::this_thread::sleep_for(quiet);
    EXPECT_LT((ProcessTime() - before) / quiet, 0.25) << workers << " workers while no frame runs";

    // The game's pace: a frame, then a millisecond's sleep.
    constexpr int paced = 200;
    before = ProcessTime();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < paced; ++frame)
    {
        Manager().Update(0.01f);
        std::this_thread::sleep_for(1ms);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    EXPECT_LT((ProcessTime() - before) / wall, 1.0) << workers << " workers between paced frames";
    for (const TestRoutine* routine : routines)
        EXPECT_EQ(routine->updates, 200 + paced) << routine->GetName();
}
} // namespace
