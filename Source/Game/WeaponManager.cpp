#include "Game/WeaponManager.h"

void WeaponManager::Update(float) {}
