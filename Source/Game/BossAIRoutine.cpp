#include "Game/BossAIRoutine.h"

void BossAIRoutine::Update(float) {}
