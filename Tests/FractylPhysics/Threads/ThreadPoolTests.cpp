// The pool runs a task graph on its workers in dependency order, once per Run, and shuts down
// cleanly whether or not it ever ran.

#include "FractylPhysics/Task.h"
#include "FractylPhysics/TaskGraph.h"
#include "FractylPhysics/ThreadPool.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace Fractyl;

namespace
{
/// Appends its id to a shared log when run.
class LoggingTask : public Task
{
public:
    LoggingTask(int id, std::vector<int>& log, std::mutex& mutex)
        : Task(&LoggingTask::Work), m_id(id), m_log(log), m_mutex(mutex)
    {
    }

private:
    static void Work(void* argument)
    {
        auto* self = static_cast<LoggingTask*>(argument);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_log.push_back(self->m_id);
    }
    int m_id;
    std::vector<int>& m_log;
    std::mutex& m_mutex;
};

int Position(const std::vector<int>& log, int id)
{
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == id)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST(ThreadPool, RunsTheStepGraphInDependencyOrderEveryTime)
{
    std::vector<int> log;
    std::mutex mutex;
    std::vector<std::unique_ptr<LoggingTask>> tasks;
    for (int id = 1; id <= 7; ++id)
        tasks.push_back(std::make_unique<LoggingTask>(id, log, mutex));

    for (unsigned workers : {2u, 3u, 8u})
    {
        SCOPED_TRACE(workers);
        ThreadPool pool(workers);
        TaskGraph& graph = pool.Graph();
        // The shape of a threaded step: 1, 2, 3 free; 4 after 1 and 2; 5 and 6 after 4; 7 after 6.
        const int n1 = graph.AddNode(tasks[0].get());
        const int n2 = graph.AddNode(tasks[1].get());
        graph.AddNode(tasks[2].get());
        const int n4 = graph.AddNode(tasks[3].get(), {n1, n2});
        graph.AddNode(tasks[4].get(), {n4});
        const int n6 = graph.AddNode(tasks[5].get(), {n4});
        graph.AddNode(tasks[6].get(), {n6});

        for (int run = 0; run < 20; ++run)
        {
            log.clear();
            pool.Run();
            ASSERT_EQ(7u, log.size());
            for (int id = 1; id <= 7; ++id)
                ASSERT_NE(-1, Position(log, id)) << id;
            EXPECT_GT(Position(log, 4), Position(log, 1));
            EXPECT_GT(Position(log, 4), Position(log, 2));
            EXPECT_GT(Position(log, 5), Position(log, 4));
            EXPECT_GT(Position(log, 6), Position(log, 4));
            EXPECT_GT(Position(log, 7), Position(log, 6));
            for (const auto& task : tasks)
            {
                EXPECT_FALSE(task->done);
                EXPECT_FALSE(task->taken);
            }
        }
    }
}

TEST(ThreadPool, ShutsDownWithoutEverRunning)
{
    ThreadPool pool(4);
    EXPECT_EQ(4u, pool.WorkerCount());
    EXPECT_EQ(0, pool.Graph().NodeCount());
}

namespace
{
/// Records the thread it ran on and, when gated, waits until the test opens its gate.
class GatedTask : public Task
{
public:
    GatedTask() : Task(&GatedTask::Work) {}
    std::atomic<bool> gate{true};
    std::atomic<bool> started{false};
    std::atomic<int> order{-1};
    std::thread::id thread;
    static std::atomic<int> s_counter;

private:
    static void Work(void* argument)
    {
        auto* self = static_cast<GatedTask*>(argument);
        self->thread = std::this_thread::get_id();
        self->order = s_counter++;
        self->started = true;
        while (!self->gate)
            std::this_thread::yield();
    }
};
std::atomic<int> GatedTask::s_counter{0};

void WaitFor(const std::atomic<bool>& flag)
{
    while (!flag)
        std::this_thread::yield();
}
} // namespace

TEST(ThreadPool, TwoWorkersTakeTheFirstTwoTasksAndTheThirdWaitsForAFreeOne)
{
    GatedTask velocities, collisions, cloth, solver;
    velocities.gate = false;
    collisions.gate = false;
    ThreadPool pool(2);
    TaskGraph& graph = pool.Graph();
    const int n1 = graph.AddNode(&velocities);
    const int n2 = graph.AddNode(&collisions);
    graph.AddNode(&cloth);
    graph.AddNode(&solver, {n1, n2});

    std::thread caller([&] { pool.Run(); });
    WaitFor(velocities.started);
    WaitFor(collisions.started);
    // Both workers are held: nothing else can start, so the check below is not a race.
    EXPECT_FALSE(cloth.started);
    EXPECT_NE(velocities.thread, collisions.thread);

    // The first worker to come free takes the cloth, before the solver, which still waits.
    velocities.gate = true;
    WaitFor(cloth.started);
    EXPECT_EQ(velocities.thread, cloth.thread);
    EXPECT_FALSE(solver.started);
    collisions.gate = true;
    caller.join();
    EXPECT_GT(solver.order, cloth.order);
    EXPECT_GT(solver.order, collisions.order);
}
