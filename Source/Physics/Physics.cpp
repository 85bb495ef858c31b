#include "Physics.h"

void InitPhysics() {}

void DestroyPhysics() {}
