#pragma once

#include "Core/Routine.h"
#include "UserInterface/UserInterfaceAPI.h"

class GameSettings;
class TransitionSettings;

// Carries out a requested screen transition: once its timer has run out it asks the game-state
// manager for the transition's state, and a game with the transition's level. Runs on a worker;
// the two components are declared for writing, so nothing else touches them meanwhile.
class UI_API TransitionRoutine : public Routine
{
public:
    TransitionRoutine();

    std::string GetName() const override { return "TransitionRoutine"; }
    const char* GetLibraryName() const override { return "UserInterface"; }
    void Update(float dt) override;
    void OnSingletonEntityCreated(Entity* singleton) override;

    /// One frame of a transition; a timer below 0 means none is requested.
    static void Advance(TransitionSettings& transition, GameSettings& settings, float dt);

private:
    TransitionSettings* m_transition = nullptr;
    GameSettings* m_settings = nullptr;
};
