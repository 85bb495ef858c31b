#pragma once
// The game world's physics: the one FractylPhysics world, made by InitPhysics from the shipped
// resource list, stepped by the physics routine and destroyed by DestroyPhysics. Main thread,
// except that the routine steps the world on a worker.

#include "Physics/FtEntity.h"
#include "Physics/PhysicsAPI.h"

#include <string>

class IFtPhysics;

namespace PhysicsWorld
{
/// The resource list, relative to the working folder; it names the material file.
inline constexpr const char* kResourceList = "Physics/Resources.xml";
/// Sub-steps of a frame: the frame cap of 1/30 s runs all four of its 1/120 s steps.
inline constexpr unsigned kMaxSubSteps = 4;

/// Creates and initialises the world with the resource list's materials. A list that cannot be
/// read and each of the game's materials it does not define are reported.
PHYSICS_API void Create();
/// Destroys the world and whatever it still holds.
PHYSICS_API void Destroy();
/// The world between Create and Destroy, else null.
PHYSICS_API IFtPhysics* Get();

/// The library's name of a material, its enumerator without the prefix ("flesh"); null for a
/// value that names no material.
PHYSICS_API const char* MaterialName(int material);
/// Whether the resource list defined the material when the world was made.
PHYSICS_API bool HasMaterial(int material);
} // namespace PhysicsWorld
