#pragma once
// Stand-in for the outside physics library of the game world: it only starts and stops. The
// component headers beside it are compiled into Core. Main thread.

#include "Physics/PhysicsAPI.h"

PHYSICS_API void InitPhysics();
PHYSICS_API void DestroyPhysics();
