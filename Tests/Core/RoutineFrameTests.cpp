// Start-up, the frame on the main thread and the workers, the pause rule and shut-down.

#include "Tests/Core/RoutineTestRoutine.h"

#include <atomic>
#include <mutex>
#include <thread>

using Testing::TestRoutine;

namespace
{
/// Records, per frame, when each routine started and ended and on which thread.
class FrameRecorder
{
public:
    // Clock ticks of one routine in one frame; -1 means that it has not run since NextFrame.
    struct Run
    {
        int start = -1;
        int end = -1;
        bool onMainThread = false;
    };

    void Watch(TestRoutine& routine)
    {
        // The lambda keeps the slot number and not a reference, because a later Watch can grow
        // m_runs and move its elements. For the same reason, routines must be watched before the
        // first frame runs.
        const std::size_t slot = m_runs.size();
        m_runs.emplace_back();
        routine.onUpdate = [this, slot](TestRoutine&)
        {
            Run& run = m_runs[slot];
            // The shared atomic counter gives every start and end its own tick, so ticks taken on
            // different threads can be compared. Each routine writes its own slot and the test
            // reads after Update, so the slots need no lock.
            run.start = m_clock++;
            run.onMainThread = std::this_thread::get_id() == m_mainThread;
            run.end = m_clock++;
        };
    }
    const Run& operator[](std::size_t slot) const { return m_runs[slot]; }
    // Clears the runs but not the clock, so ticks keep rising from frame to frame.
    void NextFrame()
    {
        for (Run& run : m_runs)
            run = Run{};
    }

private:
    std::vector<Run> m_runs;
    std::atomic<int> m_clock{0};
    // Taken at construction, so the recorder has to be created on the main thread.
    std::thread::id m_mainThread = std::this_thread::get_id();
};

using RoutineFrame = Testing::RoutineTest;

// B writes Transform at priority 2 and A at 4, so B runs before A, and the default reader C
// follows A. W and D form a separate chain over InputData. The order must hold across the main
// thread and the workers in each frame.
TEST_F(RoutineFrame, WorkedExampleKeepsItsOrderOverManyFrames)
{
    auto& a = Add("A").Writes(e_ctTransform, 4);
    auto& b = Add("B").Writes(e_ctTransform, 2);
    auto& c = Add("C", true).Reads(e_ctTransform);
    auto& d = Add("D").Reads(e_ctInputData);
    auto& w = Add("W", true).Writes(e_ctInputData, 0);
    FrameRecorder runs;
    for (TestRoutine* routine : {&a, &b, &c, &d, &w})
        runs.Watch(*routine);
    // These slot numbers must match the order in which the loop above watches the routines.
    enum
    {
        A,
        B,
        C,
        D,
        W
    };
    ASSERT_TRUE(Manager().Initialize());

    for (int frame = 0; frame < 500; ++frame)
    {
        runs.NextFrame();
        Manager().Update(0.016f);
        ASSERT_LT(runs[B].end, runs[A].start) << "frame " << frame;
        ASSERT_LT(runs[A].end, runs[C].start) << "frame " << frame;
        ASSERT_LT(runs[W].end, runs[D].start) << "frame " << frame;
        ASSERT_TRUE(runs[C].onMainThread && runs[W].onMainThread);
        ASSERT_FALSE(runs[A].onMainThread || runs[B].onMainThread || runs[D].onMainThread);
    }
    for (TestRoutine* routine : {&a, &b, &c, &d, &w})
    {
        // Completes the order checks: a routine that never ran would keep the end tick -1 and
        // still count as earlier than its successor.
        EXPECT_EQ(routine->updates, 500);
        EXPECT_FLOAT_EQ(routine->lastDt, 0.016f);
    }
}

TEST_F(RoutineFrame, PausedGamePhysicsAndAIRoutinesAreSkippedButTheirDependentsRun)
{
    auto& game = Add("GameWriter", false, "Game").Writes(e_ctMove, 1);
    auto& physics = Add("PhysicsStep", false, "Physics").Writes(e_ctBody, 1);
    auto& ai = Add("AIThink", true, "AI").Writes(e_ctAIComponent, 1);
    // Depends on two routines that the pause skips. A skipped routine must still count as finished
    // for the frame, or this one would wait for it forever.
    auto& windows = Add("Input", true, "Windows").Reads(e_ctMove).Reads(e_ctAIComponent);
    auto& meshvault = Add("Animate", false, "Meshvault").Reads(e_ctBody).Reads(e_ctMove);
    // Only the exact library names pause.
    auto& lookalike = Add("Gameish", false, "Games");
    ASSERT_TRUE(Manager().Initialize());

    s_paused = true;
    for (int frame = 0; frame < 20; ++frame)
        Manager().Update(0.01f);
    EXPECT_EQ(game.updates, 0);
    EXPECT_EQ(physics.updates, 0);
    EXPECT_EQ(ai.updates, 0);
    EXPECT_EQ(windows.updates, 20);
    EXPECT_EQ(meshvault.updates, 20);
    EXPECT_EQ(lookalike.updates, 20);

    s_paused = false;
    Manager().Update(0.01f);
    // One update and not 21: the paused frames are not made up afterwards.
    EXPECT_EQ(game.updates, 1);
    EXPECT_EQ(physics.updates, 1);
    EXPECT_EQ(ai.updates, 1);
    EXPECT_EQ(windows.updates, 21);
}

TEST_F(RoutineFrame, FrameWithOnlyMainThreadRoutinesRunsThemInOrder)
{
    std::vector<std::string> order;
    // Registered before the routine it depends on, so the expected order can come from the graph
    // alone.
    auto& last = Add("Last", true).Reads(e_ctMove);
    auto& first = Add("First", true).Writes(e_ctMove, 1);
    // The vector is appended to without a lock, which works because both routines run on the main
    // thread.
    for (TestRoutine* routine : {&last, &first})
        routine->onUpdate = [&order](TestRoutine& self) { order.push_back(self.GetName()); };
    ASSERT_TRUE(Manager().Initialize());
    // With no worker nodes, the frame has to end without any worker reporting that it is done.
    EXPECT_TRUE(RoutineManager::GetWorkerNodes().empty());

    Manager().Update(0.02f);
    Manager().Update(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Last", "First", "Last"}));
}

TEST_F(RoutineFrame, StartUpAndShutDownCallTheRoutinesInRunOrder)
{
    auto& calls = m_calls;
    auto& late = Add("Late", true).Reads(e_ctMove);
    auto& early = Add("Early").Writes(e_ctMove, 1);
    for (TestRoutine* routine : {&late, &early})
        routine->calls = &calls;

    ASSERT_TRUE(Manager().Initialize());
    EXPECT_EQ(calls, (std::vector<std::string>{"Early:InitApp", "Late:InitApp"}));
    EXPECT_EQ(late.GetTimer().GetName(), "Late");
    // Initialize times OnInitApp, which gives the one sample before any frame has run.
    EXPECT_EQ(early.GetTimer().GetSampleCnt(), 1u);
    EXPECT_EQ(RoutineManager::GetWorkerThreadCount(),
              RoutineManager::WorkerThreadCountFor(GetProcessorCount()));

    calls.clear();
    Manager().OnNewGame();
    Manager().OnDestroyGame();
    EXPECT_EQ(calls, (std::vector<std::string>{"Early:NewGame", "Late:NewGame", "Early:DestroyGame",
                                               "Late:DestroyGame"}));

    // Without a Singleton entity there is nothing to hand over.
    EXPECT_TRUE(late.singletons.empty());

    calls.clear();
    // The fixture owns the routines, so their call record can still be read after the manager is
    // gone.
    RoutineManager::Destroy();
    EXPECT_EQ(calls, (std::vector<std::string>{"Early:DestroyApp", "Late:DestroyApp"}));
    EXPECT_EQ(RoutineManager::GetWorkerThreadCount(), 1u);
    EXPECT_EQ(RoutineManager::GetRoutineNodeCount(), 0);
    // Creates a manager again for TearDown, whose Destroy would otherwise find none and report it.
    RoutineManager::Get();
}

TEST_F(RoutineFrame, EachFrameAddsOneTimerSamplePerRoutine)
{
    auto& main = Add("Main", true);
    auto& worker = Add("Worker");
    ASSERT_TRUE(Manager().Initialize());
    for (int frame = 0; frame < 3; ++frame)
        Manager().Update(0.01f);
    // One sample for OnInitApp, one per frame.
    EXPECT_EQ(main.GetTimer().GetSampleCnt(), 4u);
    EXPECT_EQ(worker.GetTimer().GetSampleCnt(), 4u);
}

TEST(RoutineWorkerThreads, OneLessThanTheProcessorsButAtLeastOne)
{
    // Zero processors is a case of its own, because subtracting one from an unsigned zero would
    // wrap to a huge count. From three on, the result is one less than the input, as in 16 giving
    // 15.
    const std::pair<unsigned, unsigned> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {16, 15}};
    for (auto [processors, workers] : cases)
        EXPECT_EQ(RoutineManager::WorkerThreadCountFor(processors), workers) << processors << " processors";
}
} // namespace
