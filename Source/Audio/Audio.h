#pragma once
// Stand-in for the outside audio library: it plays nothing, but empties every sound-event queue
// each frame and writes each event to its log "Log_Audio.txt". Start and stop on the main thread.

#include "Audio/AudioAPI.h"

class Log;

AUDIO_API void InitAudio();
AUDIO_API void DestroyAudio();

/// The library log between start and stop; null otherwise.
AUDIO_API Log* GetAudioLog();
