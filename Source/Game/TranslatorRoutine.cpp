#include "Game/TranslatorRoutine.h"

void TranslatorRoutine::Update(float) {}
