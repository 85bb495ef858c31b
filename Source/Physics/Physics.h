#pragma once
// Stand-in for the outside physics library of the game world: it makes the FractylPhysics world
// and runs the routine that keeps the physics entities of the game's entities and steps the world.
// The component headers beside it are compiled into Core. Main thread.

#include "Physics/PhysicsAPI.h"

PHYSICS_API void InitPhysics();
PHYSICS_API void DestroyPhysics();
