#include "Game/CameraControlRoutine.h"

void CameraControlRoutine::Update(float) {}
