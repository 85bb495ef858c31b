#include "Game/RotatorRoutine.h"

void RotatorRoutine::Update(float) {}
