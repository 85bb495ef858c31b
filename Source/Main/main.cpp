// The game program: starts every library in a fixed order, runs the game until it quits to the
// desktop and stops the libraries in reverse order. The asset library has no stop function.
// "--help" prints the switches and starts nothing.

#include "Core/GameStateManager.h"
#include "Main/Libraries.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (GameStateManager::IsHelpRequest(argc, argv))
    {
        std::puts(GameStateManager::GetUsage());
        return 0;
    }

    StartLibraries();

    GameStateManager* stateManager = GameStateManager::Create(argc, argv, false);
    if (stateManager)
        stateManager->GameLoop();
    GameStateManager::Destroy();

    StopLibraries();
    return 0;
}
