#include "Game/Game.h"

#include "Base/Log.h"

namespace
{
/// The library log; nothing in the library writes to it yet.
Log* s_gameLog = nullptr;
} // namespace

void InitGame()
{
    s_gameLog = Log::CreateLog("Log_Game.txt");
}

void DestroyGame()
{
    Log::DestroyLog(s_gameLog);
}
