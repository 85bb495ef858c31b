#include "Game/PulsorRoutine.h"

void PulsorRoutine::Update(float) {}
