/*
 * Each frame reads the current game state, asks for the next one if that state's screen has its
 * key pressed, and renames the window when the state has changed. The table of screens drives
 * both: a row gives the state to go to and the title to show. Nothing switches state here; the
 * request is written to the shared settings, and the new title follows once the state manager
 * reports the new state.
 */
#include "UserInterface/ScreenRoutine.h"

#include "Core/Entity.h"
#include "Core/GameStateManager.h"
#include "Windows/InputData.h"
#include "Windows/WinSettings.h"

#include <SDL.h>

namespace
{
ScreenRoutine s_screenRoutine;

/// After the window routine, which writes the settings at priority 0.
constexpr int kSettingsPriority = 20;

// The first row that matches a state is used, so a state should have one row. A state without a
// row ignores the keys.
const ScreenRoutine::Screen kScreens[] = {
    {e_splashscreen, e_menu, "Plyvane Tarnholt - splash screen: press Enter or Start", "Plyvane Tarnholt",
     "press Enter or Start"},
    {e_menu, e_game, "Plyvane Tarnholt - menu: press Enter or Start to play", "Menu",
     "press Enter or Start to play"},
    {e_playerWon, e_credits, "Plyvane Tarnholt - you won: press Enter or Start for the credits", "You won",
     "press Enter or Start for the credits"},
    {e_playerLost, e_exitGame, "Plyvane Tarnholt - you lost: press Enter or Start for the menu", "You lost",
     "press Enter or Start for the menu"},
    {e_credits, e_menu, "Plyvane Tarnholt - credits: press Enter or Start for the menu", "Credits",
     "press Enter or Start for the menu"},
};

struct StateTitle
{
    GameState state;
    const char* title;
};
const StateTitle kOtherTitles[] = {
    {e_game, "Plyvane Tarnholt - game"},
    {e_pause, "Plyvane Tarnholt - paused"},
    {e_levelEditor, "Plyvane Tarnholt - level editor"},
    {e_loading, "Plyvane Tarnholt - loading"},
};
} // namespace

ScreenRoutine::ScreenRoutine() : Routine(-1, true)
{
    // Both components are optional, so Update has to check the pointers before it uses them.
    m_singletonEntries.resize(2);
    RegisterSingletonComponent(GetComponentType("InputData const"), 1, e_caRead | e_caOptional, -1);
    RegisterSingletonComponent(GameSettings::GetComponentType(), 0, e_caWrite | e_caOptional,
                               kSettingsPriority);
}

void ScreenRoutine::OnSingletonEntityCreated(Entity* singleton)
{
    m_input = static_cast<const InputData*>(GetComponent(singleton, InputData::GetComponentType()));
    m_settings = static_cast<GameSettings*>(GetComponent(singleton, GameSettings::GetComponentType(), false));
}

const ScreenRoutine::Screen* ScreenRoutine::FindScreen(GameState state)
{
    for (const Screen& screen : kScreens)
    {
        if (screen.state == state)
            return &screen;
    }
    return nullptr;
}

// Looks among the screens first, then the other titles, and falls back to the bare name, so the
// result is never null.
const char* ScreenRoutine::TitleOf(GameState state)
{
    if (const Screen* screen = FindScreen(state))
        return screen->title;
    for (const StateTitle& other : kOtherTitles)
    {
        if (other.state == state)
            return other.title;
    }
    return "Plyvane Tarnholt";
}

bool ScreenRoutine::MoveOnPressed(const InputData& input)
{
    const std::vector<bool>& keys = input.keyboard.keysPressed;
    for (const int key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER})
    {
        // The key bits start as an empty vector, so the size has to be checked before indexing; a
        // missing bit counts as not pressed.
        if (key < static_cast<int>(keys.size()) && keys[key])
            return true;
    }
    for (const ControllerData& controller : input.controllers)
    {
        const std::vector<bool>& buttons = controller.buttonsPressed;
        // The same holds for a controller slot whose button bits have not been filled.
        if (SDL_CONTROLLER_BUTTON_START < static_cast<int>(buttons.size()) &&
            buttons[SDL_CONTROLLER_BUTTON_START])
            return true;
    }
    return false;
}

bool ScreenRoutine::MoveOn(GameState state, GameSettings& settings, const InputData& input)
{
    // A change already asked for this frame is left to take effect first.
    const Screen* screen = FindScreen(state);
    // In the menu, with the requested state still the menu, a press asks for the game. Had
    // something already requested the pause state, the press would be dropped.
    if (!screen || settings.newState != state || !MoveOnPressed(input))
        return false;
    settings.newState = screen->next;
    return true;
}

void ScreenRoutine::Update(float)
{
    const GameStateManager* manager = GameStateManager::s_stateManager;
    if (!manager || !m_settings)
        return;
    const GameState state = manager->GetState();

    if (m_input)
        MoveOn(state, *m_settings, *m_input);

    // The title is set only on a change of state, not every frame; the starting value of -1 serves
    // as no state yet.
    if (m_titledState != state)
    {
        const WinSettings* windows = WinSettings::Get();
        if (windows && windows->GetWindow())
            SDL_SetWindowTitle(windows->GetWindow(), TitleOf(state));
        m_titledState = state;
    }
}
