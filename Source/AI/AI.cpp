#include "AI.h"

void InitAI() {}

void DestroyAI() {}
