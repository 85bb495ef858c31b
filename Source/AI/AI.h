#pragma once
// Stand-in for the outside AI library: its routine (AIRoutine) runs the behaviour trees of the AI
// agents; starting and stopping have nothing to do. The component headers beside it are compiled
// into Core. Main thread.

#include "AI/AIAPI.h"

AI_API void InitAI();
AI_API void DestroyAI();
