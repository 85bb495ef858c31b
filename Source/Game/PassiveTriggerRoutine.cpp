#include "Game/PassiveTriggerRoutine.h"

void PassiveTriggerRoutine::Update(float) {}
