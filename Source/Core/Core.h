#pragma once
// Start and stop of the core library: Base, the core log "Log_Core.txt" and the Design with its
// definitions. Both run on the main thread, InitCore before any other library starts and
// DestroyCore after every other has stopped.

#include "Core/CoreAPI.h"

class Timer;

CORE_API void InitCore();
CORE_API void DestroyCore();

/// Times the release of flagged game objects at the end of every frame.
extern Timer g_objFlushTimer;
/// Times the end-of-frame drains of the entity queues.
extern Timer g_destroyCreateTimer;
