/*
 * Shares the tasks of one graph among a fixed set of threads, each with its own slot. Run fills an
 * idle slot and raises its busy flag; the slot's worker runs the task, marks it done and lowers
 * the flag, and Run then looks at the graph again. While busy is true the slot's other fields
 * belong to the worker, otherwise to Run.
 */
#include "FractylPhysics/ThreadPool.h"

#include "FractylPhysics/TaskGraph.h"

namespace Fractyl
{
ThreadPool::ThreadPool(unsigned workerCount)
    : m_slots(std::make_unique<Slot[]>(workerCount)), m_count(workerCount)
{
    // The slots and flags that workers use are initialised before the first thread starts; the
    // graph may follow, since a worker reaches tasks only through its slot.
    m_threads.reserve(workerCount);
    for (unsigned i = 0; i < workerCount; ++i)
        m_threads.emplace_back(&ThreadPool::WorkerLoop, this, i);
    m_graph = std::make_unique<TaskGraph>();
}

ThreadPool::~ThreadPool()
{
    {
        // Under the mutex, so that a worker cannot miss the change between testing its condition
        // and falling asleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ThreadPool::Run()
{
    for (;;)
    {
        // Taken before the graph is looked at: if seen is 5 and a task finishes during the scan,
        // the counter is 6 and the wait below returns at once instead of missing it.
        unsigned seen;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            seen = m_finishedTasks;
        }

        if (m_graph->AllComplete())
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A task is marked done before its slot is released, so a complete graph can still
            // have a busy worker. ResetAll must wait for that worker.
            m_finished.wait(lock, [&] { return m_busyCount.load() == 0; });
            lock.unlock();
            m_graph->ResetAll();
            return;
        }

        // Hand at most one ready task to the first idle slot, then look again.
        bool handedOut = false;
        for (unsigned i = 0; i < m_count && !handedOut; ++i)
        {
            Slot& slot = m_slots[i];
            // Read without the lock: only Run raises the flag, so a slot seen idle stays idle.
            if (slot.busy)
                continue;
            Task* task = m_graph->GetReadyTask();
            if (!task)
                continue;
            slot.work = task->work;
            slot.argument = task->argument;
            slot.task = task;
            task->taken = true;
            {
                // The slot is filled first, because the worker may read it as soon as busy is
                // true.
                std::lock_guard<std::mutex> lock(m_mutex);
                slot.busy = true;
                ++m_busyCount;
            }
            // All workers share m_wake; notify_one could wake one whose slot is idle and leave the
            // chosen one asleep.
            m_wake.notify_all();
            handedOut = true;
        }

        // Nothing to hand out: every slot is busy or the ready tasks wait on running ones.
        if (!handedOut)
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_finished.wait(lock, [&] { return m_finishedTasks != seen; });
        }
    }
}

void ThreadPool::WorkerLoop(unsigned index)
{
    Slot& slot = m_slots[index];
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return !m_running || slot.busy; });
            if (!m_running)
                return;
        }

        slot.work(slot.argument);
        slot.task->done = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            slot.busy = false;
            --m_busyCount;
            ++m_finishedTasks;
        }
        m_finished.notify_all();
    }
}
} // namespace Fractyl
