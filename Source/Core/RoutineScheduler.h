#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class Routine;
class Timer;

// Runs the routines of a built dependency graph once per frame: the main-thread routines on the
// thread that calls RunFrame, in their order, and the others on a pool of worker threads. A frame
// takes no lock and allocates nothing. RunFrame is main-thread only; workers park while no
// routine is ready for them and the main thread wakes them.
class RoutineScheduler
{
public:
    /// One routine of the graph, by its node index; the bit masks use the same indices.
    struct Task
    {
        Routine* routine = nullptr;
        /// The routine's own timer, started and ended around every update.
        Timer* timer = nullptr;
        std::uint64_t requirements = 0;
        std::uint64_t dependents = 0;
        bool pausable = false;
        bool mainThread = false;
    };

    /// Starts the workers. `mainThreadOrder` holds the main-thread tasks' indices in run order.
    RoutineScheduler(const std::vector<Task>& tasks, const std::vector<int>& mainThreadOrder,
                     unsigned workerCount);
    /// Stops the workers and joins them; no frame may be running.
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs every routine once, each after its requirements of this frame, and returns when all
    /// have run; with `paused` set the pausable ones are skipped but count as run.
    void RunFrame(float dt, bool paused);

    unsigned GetWorkerCount() const { return m_workerCount; }

    /// Hot data keeps to cache lines of its own, so that one thread's writes do not slow others.
    static constexpr std::size_t kCacheLine = 64;

private:
    /// What a frame needs of one routine.
    struct alignas(kCacheLine) Slot
    {
        /// Requirements not yet completed in this frame; the thread that runs the routine sets it
        /// back to requirementCount for the next frame.
        std::atomic<int> unfinished{0};
        int requirementCount = 0;
        /// The last frame in which a worker claimed the routine (worker routines without
        /// requirements only). It only moves forward, so a claim cannot land in another frame.
        std::atomic<std::uint64_t> claimedFrame{0};
        Routine* routine = nullptr;
        Timer* timer = nullptr;
        std::uint64_t dependents = 0;
        bool pausable = false;
        bool mainThread = false;
    };
    static_assert(sizeof(Slot) == kCacheLine, "a routine's slot fills one cache line");

    /// What one worker completed, on its own line; the main thread sums them.
    struct alignas(kCacheLine) WorkerLine
    {
        /// Worker routines completed since the worker started; published when it looks for work.
        std::atomic<std::uint64_t> completed{0};
        /// The last frame in which the worker has tried every routine of its share.
        std::atomic<std::uint64_t> shareDone{0};
    };

    /// Written by the main thread when a frame starts (and at shut-down), read by the workers.
    struct alignas(kCacheLine) FrameLine
    {
        /// The current frame, 1 for the first; 0 before any.
        std::atomic<std::uint64_t> number{0};
        /// The last frame whose routines have all completed.
        std::atomic<std::uint64_t> done{0};
        std::atomic<bool> stop{false};
        /// The frame's time step and paused flag, written before the number.
        float deltaTime = 0.0f;
        bool paused = false;
    };

    /// Worker routines whose requirements have all completed in this frame and that no thread has
    /// taken yet, by node index.
    struct alignas(kCacheLine) ReadyLine
    {
        std::atomic<std::uint64_t> mask{0};
    };

    /// Where idle workers sleep.
    struct alignas(kCacheLine) ParkLine
    {
        std::atomic<unsigned> parked{0};
        /// Changed by every wake-up; parked workers wait for it to change.
        std::atomic<std::uint32_t> wake{0};
    };

    /// One worker's own state, kept on the worker's stack.
    struct WorkerState;

    void WorkerBody(unsigned worker);
    /// The worker's own share of the routines without requirements.
    void RunShare(WorkerState& self, std::uint64_t frame);
    /// Claims and runs what is left of the other workers' shares; false when nothing was left.
    bool StealRoots(WorkerState& self, std::uint64_t frame);
    bool TryClaim(Slot& slot, std::uint64_t frame);
    /// Runs the slot, then each slot it frees, then what the ready list holds.
    void RunFrom(WorkerState& self, Slot* slot);
    void Publish(WorkerState& self);
    /// Why a worker stopped waiting: there is work, or it is time to look at the others' shares.
    enum class Wake
    {
        work,
        steal
    };
    /// Spins, yields and at last parks until a frame starts, a routine is ready or the workers
    /// stop; with `maySteal`, returns early while the frame is still running.
    Wake WaitForWork(WorkerState& self, std::uint64_t frame, bool maySteal);
    bool HasWork(std::uint64_t frame) const;
    bool IsFrameDone(std::uint64_t frame) const;
    void Park(std::uint64_t frame);

    void Run(const Slot& slot) const;
    /// Counts the slot's dependents down; returns the worker slots it freed, by index.
    std::uint64_t Complete(const Slot& slot);
    void PushReady(std::uint64_t mask);
    /// Takes one slot off the ready list; null when the list is empty.
    Slot* PopReady();
    /// Wakes parked workers for this many routines that have become ready.
    void WakeParked(unsigned wanted);
    std::uint64_t CompletedByWorkers() const;

    std::unique_ptr<Slot[]> m_slots;
    /// At least one.
    const unsigned m_workerCount;
    /// The main-thread slots in run order.
    std::vector<Slot*> m_mainThreadSlots;
    /// The worker slots without requirements, in index order; worker k's share is every slot
    /// whose position leaves k when divided by the worker count.
    std::vector<Slot*> m_roots;
    std::unique_ptr<WorkerLine[]> m_workerLines;
    std::vector<std::thread> m_threads;
    std::uint64_t m_workerRoutineCount = 0;
    /// The main thread's count of frames started.
    std::uint64_t m_frameCount = 0;

    FrameLine m_frame;
    ReadyLine m_ready;
    ParkLine m_park;
};
