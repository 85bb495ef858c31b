#pragma once
// The core log "Log_Core.txt" while the core is started: set when it is opened, cleared before it
// is closed. Set on the main thread only; read from any thread.

#include "Core/CoreAPI.h"

class Log;

/// The open core log, null when none is open.
CORE_API Log* GetCoreLog();
CORE_API void SetCoreLog(Log* log);
