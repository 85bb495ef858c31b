#pragma once
// Worker threads that run one task graph per threaded step. Only the thread calling Run hands
// out tasks; workers sleep until their slot is given work, and Run sleeps until a task finishes,
// so no thread spins while it has nothing to do.

#include "FractylPhysics/Task.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Fractyl
{
class TaskGraph;

class ThreadPool
{
public:
    explicit ThreadPool(unsigned workerCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// Runs the graph once on the workers; returns when every task is done and all are idle again.
    void Run();
    TaskGraph& Graph() { return *m_graph; }
    unsigned WorkerCount() const { return m_count; }

private:
    struct Slot
    {
        std::atomic<bool> busy{false};
        Task::WorkFunction work = nullptr;
        void* argument = nullptr;
        Task* task = nullptr;
    };

    void WorkerLoop(unsigned index);

    std::vector<std::thread> m_threads;
    std::unique_ptr<Slot[]> m_slots;
    unsigned m_count;
    bool m_running = true;              ///< guarded by m_mutex
    std::condition_variable m_wake;     ///< workers wait here for work or shut-down
    std::condition_variable m_finished; ///< Run waits here for a task to finish
    std::mutex m_mutex;
    std::atomic<int32_t> m_busyCount{0};
    unsigned m_finishedTasks = 0; ///< guarded by m_mutex; grows with every finished task
    std::unique_ptr<TaskGraph> m_graph;
};
} // namespace Fractyl
