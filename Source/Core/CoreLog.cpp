/*
 * Publishes the core log through one atomic pointer; release stores pair with acquire loads.
 */
#include "Core/CoreLog.h"

#include <atomic>

namespace
{
std::atomic<Log*> s_coreLog = nullptr;
}

Log* GetCoreLog()
{
    return s_coreLog.load(std::memory_order_acquire);
}

void SetCoreLog(Log* log)
{
    s_coreLog.store(log, std::memory_order_release);
}
