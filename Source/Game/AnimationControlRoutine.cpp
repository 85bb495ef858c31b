#include "Game/AnimationControlRoutine.h"

void AnimationControlRoutine::Update(float) {}
