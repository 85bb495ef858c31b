#pragma once
// The order in which the program starts its libraries and stops them again, shared by every
// program that runs the whole game. The asset library has no stop function.

#include "AI/AI.h"
#include "Audio/Audio.h"
#include "Core/Core.h"
#include "Game/Game.h"
#include "Graphics/Graphics.h"
#include "Meshvault/Meshvault.h"
#include "Physics/Physics.h"
#include "UserInterface/UserInterface.h"

inline void StartLibraries()
{
    InitCore();
    InitGraphics();
    InitGame();
    InitAI();
    InitPhysics();
    InitAudio();
    InitUI();
    InitMeshvault();
}

inline void StopLibraries()
{
    DestroyUI();
    DestroyAudio();
    DestroyPhysics();
    DestroyAI();
    DestroyGame();
    DestroyGraphics();
    DestroyCore();
}
