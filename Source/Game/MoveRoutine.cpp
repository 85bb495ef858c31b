#include "Game/MoveRoutine.h"

void MoveRoutine::Update(float) {}
