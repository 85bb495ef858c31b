#include "Game/AttachableRoutine.h"

void AttachableRoutine::Update(float) {}
