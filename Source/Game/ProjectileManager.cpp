#include "Game/ProjectileManager.h"

void ProjectileManager::Update(float) {}
