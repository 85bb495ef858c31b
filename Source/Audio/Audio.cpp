/*
 * Holds the library's one log pointer, which is null until InitAudio sets it; DestroyAudio passes
 * it to Log::DestroyLog.
 */
#include "Audio/Audio.h"

#include "Base/Log.h"

namespace
{
Log* s_audioLog = nullptr;
}

Log* GetAudioLog()
{
    return s_audioLog;
}

void InitAudio()
{
    s_audioLog = Log::CreateLog("Log_Audio.txt");
}

void DestroyAudio()
{
    Log::DestroyLog(s_audioLog);
}
