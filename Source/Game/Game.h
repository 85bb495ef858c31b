#pragma once
// Start and stop of the gameplay library: its log "Log_Game.txt". Its routines and script
// functions register themselves while the library loads. Both run on the main thread, InitGame
// after InitGraphics and DestroyGame after DestroyAI.

#include "Game/GameAPI.h"

GAME_API void InitGame();
GAME_API void DestroyGame();
