#include "Game/ScriptRoutine.h"

void ScriptRoutine::Update(float) {}
