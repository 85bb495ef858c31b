#pragma once
// Start of the asset library: every model under "Assets/" goes to Graphics' resource manager,
// then the resource list is loaded. Main thread, once, after InitGraphics; there is no stop
// function, the models belong to the resource manager.

#include "Meshvault/MeshvaultAPI.h"

MESHVAULT_API void InitMeshvault();
