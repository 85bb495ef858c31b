// The game program: starts every library in a fixed order, runs the game until it quits to the
// desktop and stops the libraries in reverse order. The asset library has no stop function.
// "--help" prints the switches and starts nothing.

#include "AI/AI.h"
#include "Audio/Audio.h"
#include "Core/Core.h"
#include "Game/Game.h"
#include "Core/GameStateManager.h"
#include "Graphics/Graphics.h"
#include "Meshvault/Meshvault.h"
#include "Physics/Physics.h"
#include "UserInterface/UserInterface.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (GameStateManager::IsHelpRequest(argc, argv))
    {
        std::puts(GameStateManager::GetUsage());
        return 0;
    }

    InitCore();
    InitGraphics();
    InitGame();
    InitAI();
    InitPhysics();
    InitAudio();
    InitUI();
    InitMeshvault();

    GameStateManager* stateManager = GameStateManager::Create(argc, argv, false);
    if (stateManager)
        stateManager->GameLoop();
    GameStateManager::Destroy();

    DestroyUI();
    DestroyAudio();
    DestroyPhysics();
    DestroyAI();
    DestroyGame();
    DestroyGraphics();
    DestroyCore();
    return 0;
}
