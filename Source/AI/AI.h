#pragma once
// Stand-in for the outside AI library: it only starts and stops. The component headers beside it
// are compiled into Core. Main thread.

#include "AI/AIAPI.h"

AI_API void InitAI();
AI_API void DestroyAI();
