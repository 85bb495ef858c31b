#include "Core/RoutineScheduler.h"

#include "Base/AssertHandler.h"
#include "Base/Timer.h"
#include "Core/Routine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <pthread.h>

namespace
{
using Clock = std::chrono::steady_clock;

/// How long an idle worker spins at most, and at least, before it parks (it yields for as long
/// again between spinning and parking).
constexpr std::chrono::nanoseconds kMaxWorkerSpin = std::chrono::microseconds(40);
constexpr std::chrono::nanoseconds kMinWorkerSpin = std::chrono::microseconds(2);
/// How long a worker that has run its own share waits before it takes from the others' shares:
/// long enough that in a short frame the owners have claimed theirs, so that looking does not
/// slow them down. A worker whose last look found something looks at once.
constexpr std::chrono::nanoseconds kStealDelay = std::chrono::microseconds(2);
/// How long the main thread spins before it starts yielding; it never parks inside a frame.
constexpr std::chrono::nanoseconds kMainSpin = std::chrono::microseconds(50);
/// Pause instructions between two looks at the clock.
constexpr int kPausesPerClockRead = 16;

inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

inline std::uint64_t Bit(int index)
{
    return std::uint64_t{1} << index;
}

/// Waits on the main thread until `done` holds: the pause instruction first, then yielding.
template <typename Done> void WaitOnMainThread(Done done)
{
    const Clock::time_point start = Clock::now();
    bool spinning = true;
    while (!done())
    {
        if (!spinning)
        {
            std::this_thread::yield();
            continue;
        }
        for (int i = 0; i < kPausesPerClockRead && !done(); ++i)
            CpuPause();
        spinning = Clock::now() - start < kMainSpin;
    }
}
} // namespace

struct RoutineScheduler::WorkerState
{
    unsigned index = 0;
    /// Worker routines this worker completed, and how many of them it has published.
    std::uint64_t completed = 0;
    std::uint64_t published = 0;
    /// How long the worker spins before it parks. It doubles when work came while it spun or soon
    /// after it parked, and halves when it stayed parked longer: a worker spins across frames that
    /// follow each other closely, and hardly at all between the frames of a capped frame rate.
    std::chrono::nanoseconds spin = kMaxWorkerSpin;
    /// How long into its wait the worker looks at the other workers' shares.
    std::chrono::nanoseconds stealDelay = kStealDelay;
};

RoutineScheduler::RoutineScheduler(const std::vector<Task>& tasks, const std::vector<int>& mainThreadOrder,
                                   unsigned workerCount)
    : m_slots(std::make_unique<Slot[]>(tasks.size())), m_workerCount(std::max(1u, workerCount))
{
    // The masks hold one bit per routine.
    BASE_ASSERT(tasks.size() <= 64);
    for (std::size_t i = 0; i < tasks.size(); ++i)
    {
        const Task& task = tasks[i];
        Slot& slot = m_slots[i];
        slot.routine = task.routine;
        slot.timer = task.timer;
        slot.dependents = task.dependents;
        slot.pausable = task.pausable;
        slot.mainThread = task.mainThread;
        slot.requirementCount = std::popcount(task.requirements);
        slot.unfinished.store(slot.requirementCount, std::memory_order_relaxed);
        if (task.mainThread)
            continue;
        ++m_workerRoutineCount;
        if (task.requirements == 0)
            m_roots.push_back(&slot);
    }
    for (int index : mainThreadOrder)
        m_mainThreadSlots.push_back(&m_slots[index]);

    m_workerLines = std::make_unique<WorkerLine[]>(m_workerCount);
    m_threads.reserve(m_workerCount);
    for (unsigned worker = 0; worker < m_workerCount; ++worker)
        m_threads.emplace_back(&RoutineScheduler::WorkerBody, this, worker);
}

RoutineScheduler::~RoutineScheduler()
{
    m_frame.stop.store(true);
    m_park.wake.fetch_add(1);
    m_park.wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void RoutineScheduler::RunFrame(float dt, bool paused)
{
    // Everything the workers read of the frame is written before the number that starts it.
    m_frame.deltaTime = dt;
    m_frame.paused = paused;
    const std::uint64_t frame = ++m_frameCount;
    m_frame.number.store(frame);
    WakeParked(static_cast<unsigned>(m_roots.size()));

    // The main-thread routines in their order, each once its requirements have completed.
    for (Slot* slot : m_mainThreadSlots)
    {
        WaitOnMainThread([slot] { return slot->unfinished.load(std::memory_order_acquire) == 0; });
        slot->unfinished.store(slot->requirementCount, std::memory_order_relaxed);
        Run(*slot);
        if (const std::uint64_t freed = Complete(*slot))
            PushReady(freed);
    }

    // Every worker routine completes once per frame.
    const std::uint64_t target = frame * m_workerRoutineCount;
    WaitOnMainThread([this, target] { return CompletedByWorkers() >= target; });
    m_frame.done.store(frame, std::memory_order_relaxed);
}

void RoutineScheduler::WorkerBody(unsigned worker)
{
    pthread_setname_np(pthread_self(), "RoutineWorker");
    WorkerState self;
    self.index = worker;
    std::uint64_t seen = 0;
    bool stolen = false;
    while (!m_frame.stop.load(std::memory_order_acquire))
    {
        const std::uint64_t frame = m_frame.number.load(std::memory_order_acquire);
        if (frame != seen)
        {
            seen = frame;
            stolen = false;
            RunShare(self, frame);
            m_workerLines[self.index].shareDone.store(frame, std::memory_order_relaxed);
        }
        if (Slot* slot = PopReady())
        {
            RunFrom(self, slot);
            continue;
        }
        Publish(self);
        if (WaitForWork(self, seen, !stolen) == Wake::steal)
        {
            stolen = true;
            self.stealDelay = StealRoots(self, seen) ? std::chrono::nanoseconds(0) : kStealDelay;
        }
    }
}

void RoutineScheduler::RunShare(WorkerState& self, std::uint64_t frame)
{
    for (std::size_t position = self.index; position < m_roots.size(); position += m_workerCount)
    {
        if (TryClaim(*m_roots[position], frame))
            RunFrom(self, m_roots[position]);
    }
}

bool RoutineScheduler::StealRoots(WorkerState& self, std::uint64_t frame)
{
    bool found = false;
    for (unsigned offset = 1; offset < m_workerCount; ++offset)
    {
        const unsigned victim = (self.index + offset) % m_workerCount;
        if (m_workerLines[victim].shareDone.load(std::memory_order_relaxed) == frame)
            continue;
        for (std::size_t position = victim; position < m_roots.size(); position += m_workerCount)
        {
            if (TryClaim(*m_roots[position], frame))
            {
                RunFrom(self, m_roots[position]);
                found = true;
            }
        }
    }
    return found;
}

bool RoutineScheduler::TryClaim(Slot& slot, std::uint64_t frame)
{
    // A routine without requirements is due from frame - 1 to frame; a thread that stalled since
    // it read the frame number finds it claimed and moves on.
    std::uint64_t due = frame - 1;
    return slot.claimedFrame.load(std::memory_order_relaxed) == due &&
           slot.claimedFrame.compare_exchange_strong(due, frame, std::memory_order_acq_rel,
                                                     std::memory_order_relaxed);
}

void RoutineScheduler::RunFrom(WorkerState& self, Slot* slot)
{
    while (slot)
    {
        // No requirement completes again before the next frame.
        slot->unfinished.store(slot->requirementCount, std::memory_order_relaxed);
        Run(*slot);
        ++self.completed;

        // The first routine this one freed runs next on this thread; the others go to the list.
        const std::uint64_t freed = Complete(*slot);
        if (!freed)
        {
            slot = PopReady();
            continue;
        }
        slot = &m_slots[std::countr_zero(freed)];
        if (const std::uint64_t rest = freed & (freed - 1))
            PushReady(rest);
    }
}

void RoutineScheduler::Publish(WorkerState& self)
{
    if (self.completed == self.published)
        return;
    m_workerLines[self.index].completed.store(self.completed, std::memory_order_release);
    self.published = self.completed;
}

RoutineScheduler::Wake RoutineScheduler::WaitForWork(WorkerState& self, std::uint64_t frame, bool maySteal)
{
    // Spin on the pause instruction, then yield for as long again, then park; but first take
    // what the other workers have left of their shares while the frame runs.
    const Clock::time_point start = Clock::now();
    Clock::duration waited{};
    while (waited < 2 * self.spin)
    {
        if (maySteal && waited >= self.stealDelay && !IsFrameDone(frame))
            return Wake::steal;
        for (int i = 0; i < kPausesPerClockRead; ++i)
        {
            if (HasWork(frame))
            {
                self.spin = std::min(2 * self.spin, kMaxWorkerSpin);
                return Wake::work;
            }
            CpuPause();
        }
        waited = Clock::now() - start;
        if (waited >= self.spin)
            std::this_thread::yield();
    }
    if (maySteal && !IsFrameDone(frame))
        return Wake::steal;

    // Work that came soon after the worker parked would have found it spinning with a longer wait.
    const Clock::time_point parked = Clock::now();
    Park(frame);
    const bool soon = Clock::now() - parked < kMaxWorkerSpin;
    self.spin = soon ? std::min(2 * self.spin, kMaxWorkerSpin) : std::max(self.spin / 2, kMinWorkerSpin);
    return Wake::work;
}

bool RoutineScheduler::IsFrameDone(std::uint64_t frame) const
{
    return m_frame.done.load(std::memory_order_relaxed) == frame;
}

bool RoutineScheduler::HasWork(std::uint64_t frame) const
{
    return m_frame.number.load() != frame || m_ready.mask.load() != 0 || m_frame.stop.load();
}

void RoutineScheduler::Park(std::uint64_t frame)
{
    // Counted as parked before the last look for work, so that whoever publishes work after that
    // look sees the count and changes the wake word (WakeParked).
    m_park.parked.fetch_add(1);
    const std::uint32_t token = m_park.wake.load();
    if (!HasWork(frame))
        m_park.wake.wait(token);
    m_park.parked.fetch_sub(1);
}

void RoutineScheduler::WakeParked(unsigned wanted)
{
    const unsigned parked = m_park.parked.load();
    if (parked == 0 || wanted == 0)
        return;

    // Only as many as there is work for: a woken worker that finds more takes it too.
    m_park.wake.fetch_add(1);
    if (wanted >= parked)
    {
        m_park.wake.notify_all();
        return;
    }
    for (unsigned i = 0; i < wanted; ++i)
        m_park.wake.notify_one();
}

void RoutineScheduler::Run(const Slot& slot) const
{
    // A paused routine counts as run all the same.
    if (m_frame.paused && slot.pausable)
        return;
    slot.timer->Start();
    slot.routine->Update(m_frame.deltaTime);
    slot.timer->End();
}

std::uint64_t RoutineScheduler::Complete(const Slot& slot)
{
    std::uint64_t freed = 0;
    for (std::uint64_t rest = slot.dependents; rest; rest &= rest - 1)
    {
        const int index = std::countr_zero(rest);
        Slot& dependent = m_slots[index];
        // Main-thread routines are waited for by the main thread itself.
        if (dependent.unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1 && !dependent.mainThread)
            freed |= Bit(index);
    }
    return freed;
}

void RoutineScheduler::PushReady(std::uint64_t mask)
{
    m_ready.mask.fetch_or(mask);
    WakeParked(static_cast<unsigned>(std::popcount(mask)));
}

RoutineScheduler::Slot* RoutineScheduler::PopReady()
{
    std::uint64_t mask = m_ready.mask.load(std::memory_order_relaxed);
    while (mask)
    {
        if (m_ready.mask.compare_exchange_weak(mask, mask & (mask - 1), std::memory_order_acquire,
                                               std::memory_order_relaxed))
            return &m_slots[std::countr_zero(mask)];
    }
    return nullptr;
}

std::uint64_t RoutineScheduler::CompletedByWorkers() const
{
    std::uint64_t sum = 0;
    for (unsigned worker = 0; worker < m_workerCount; ++worker)
        sum += m_workerLines[worker].completed.load(std::memory_order_acquire);
    return sum;
}
