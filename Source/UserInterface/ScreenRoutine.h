#pragma once

#include "Core/GameSettings.h"
#include "Core/Routine.h"
#include "UserInterface/UserInterfaceAPI.h"

class InputData;

// The screens that wait for a person: the splash screen, the menu, the won and lost screens and
// the credits. Enter or a controller's Start moves on to the next state, and the window title
// names the state and the key. Main thread, as the window belongs to it; after the window routine.
class UI_API ScreenRoutine : public Routine
{
public:
    /// One screen: its state, the state Enter or Start leads to, the window title, and the name
    /// and prompt drawn in the window.
    struct Screen
    {
        GameState state;
        GameState next;
        const char* title;
        const char* name;
        const char* prompt;
    };

    ScreenRoutine();

    std::string GetName() const override { return "ScreenRoutine"; }
    const char* GetLibraryName() const override { return "UserInterface"; }
    void Update(float dt) override;
    void OnSingletonEntityCreated(Entity* singleton) override;

    /// The screen of a state; null for the states that wait for nothing.
    static const Screen* FindScreen(GameState state);
    /// The window title for a state.
    static const char* TitleOf(GameState state);
    /// Enter (either one) or Start on any controller went down this frame.
    static bool MoveOnPressed(const InputData& input);
    /// Asks for the next state when the state waits for a key and it was pressed; a change
    /// already asked for this frame is kept. True when it asked.
    static bool MoveOn(GameState state, GameSettings& settings, const InputData& input);

private:
    const InputData* m_input = nullptr;
    GameSettings* m_settings = nullptr;
    /// The state the title was last set for; none at first.
    int m_titledState = -1;
};
