#pragma once
// One unit of work of a threaded step, run by a pool worker. The caller's thread hands it out
// and reads its flags; the worker that runs it sets done. Flags are atomic for that reason.

#include <atomic>
#include <cstdint>

namespace Fractyl
{
class Task
{
public:
    using WorkFunction = void (*)(void* argument);

    explicit Task(WorkFunction work);
    virtual bool IsComplete() { return true; }
    /// A done but incomplete task may offer more work here.
    virtual Task* NextSubTask() { return nullptr; }
    /// Called on every task when a graph run ends.
    virtual void Reset() {}
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    WorkFunction work;
    void* argument; ///< handed to work; the task itself, which carries the step
    std::atomic<bool> done{false};
    std::atomic<bool> taken{false};
    uint8_t reserved = 0;
    float step = 0.0f; ///< seconds, the length of the full step being run
};
} // namespace Fractyl
