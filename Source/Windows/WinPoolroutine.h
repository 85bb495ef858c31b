#pragma once
// The input routine: SDL's event queue turned into the input, window and settings components
// once per frame.

#include "Windows/WindowsAPI.h"

#include "Core/GameSettings.h"
#include "Core/Routine.h"

#include <SDL.h>
#include <string>

class InputData;
class WinSettings;
class WindowEventData;
struct ControllerData;

// Polls SDL every frame and writes keyboard, mouse and controller state, window focus, quit
// and state requests and the two cheat switches into the Singleton's components. Main thread
// only; the scheduler orders every other user of those components after it.
class WINDOWS_API WinPoolroutine : public Routine
{
public:
    /// Where the routine reads the game state, the level-editor flag and the key state. The
    /// defaults ask the game-state manager and SDL; tests put their own in place.
    struct Sources
    {
        GameState (*state)() = nullptr;
        bool (*levelEditor)() = nullptr;
        const Uint8* (*keyboardState)(int* numKeys) = nullptr;
    };

    /// Sticks whose deflection is shorter than this read as centred.
    static constexpr float kDeadZone = 0.25f;
    /// Trigger values of smaller magnitude read as released.
    static constexpr int kTriggerThreshold = 10000;
    static constexpr int kControllerSlots = 4;
    /// Scan codes the key bit sets hold.
    static constexpr int kKeyCount = 285;
    /// Controller buttons the button bit sets hold.
    static constexpr int kButtonCount = 15;

    WinPoolroutine();
    ~WinPoolroutine() override;

    void OnSingletonEntityCreated(Entity* singleton) override;
    std::string GetName() const override;
    const char* GetLibraryName() const override;
    void Update(float dt) override;

    /// Replaces the sources; a null member goes back to its default. Main thread.
    static void SetSources(const Sources& sources);

protected:
    void OnInitAppPrivate() override;
    void RegisterSingletons() override;

private:
    void ResetFrame();
    void HandleEvent(const SDL_Event& event, bool levelEditor);
    void HandleKeyDown(const SDL_KeyboardEvent& key);
    void HandleMouseButton(const SDL_MouseButtonEvent& button, int state, bool levelEditor);
    void HandleAxis(ControllerData& slot, int axis, Sint16 value);
    void ApplyDeadZone();
    /// The open slot of a controller instance id, the highest index on a tie; null when none.
    ControllerData* FindSlot(SDL_JoystickID id);
    /// The slot of a button event whose button the bit sets hold; null otherwise.
    ControllerData* FindButtonSlot(const SDL_ControllerButtonEvent& button);
    /// Opens the device into the first empty slot unless it is already open.
    void OpenController(int deviceIndex);
    void CloseSlot(ControllerData& slot);

    GameSettings* m_gameSettings = nullptr;
    WindowEventData* m_windowEventData = nullptr;
    InputData* m_inputData = nullptr;
    /// Kept for other code of the library; nothing reads it.
    WinSettings* m_winSettings = nullptr;
    /// SDL's key-state array of the current frame.
    const Uint8* m_keyState = nullptr;
    SDL_Event m_event{};
    /// Entries of m_keyState.
    int m_numKeys = 0;
};
