/*
 * Defines the library's two entry points with empty bodies, so calling them changes no state.
 */
#include "AI/AI.h"

void InitAI() {}

void DestroyAI() {}
