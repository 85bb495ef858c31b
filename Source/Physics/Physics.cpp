#include "Physics/Physics.h"

void InitPhysics() {}

void DestroyPhysics() {}
