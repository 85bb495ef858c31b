#pragma once
// The input routine driven as the scheduler drives it, on a Singleton entity of the test's own,
// with SDL events pushed into the queue and a key-state array the test sets.

#include "Tests/Support/TestSupport.h"
#include "Windows/WinPoolroutine.h"

#include "Windows/InputData.h"
#include "Windows/WindowEventData.h"

#include <SDL.h>
#include <array>

class Entity;

namespace Testing
{
// Holds a fresh Singleton entity with the three components and the library's routine started
// on it. Main thread only, like the routine.
class InputTest : public CheckedTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs after SDL's controller subsystem started and before the routine starts.
    virtual void BeforeStart() {}

    /// One frame of the routine.
    void Frame();
    /// A key event whose modifiers are the Alt, Ctrl and Shift keys held in the key state.
    void PushKey(Uint32 type, SDL_Scancode code, bool repeat = false);
    void PushKeyWithModifiers(Uint32 type, SDL_Scancode code, Uint16 modifiers, bool repeat = false);
    void Press(SDL_Scancode code) { PushKey(SDL_KEYDOWN, code); }
    void Release(SDL_Scancode code) { PushKey(SDL_KEYUP, code); }
    void PushMouseButton(Uint32 type, Uint8 button, int x, int y);
    void PushWindowEvent(Uint8 event);
    void PushEvent(SDL_Event event);
    /// Holds a key in SDL's key state (no event).
    static void Hold(SDL_Scancode code, bool held = true) { s_keys[code] = held ? 1 : 0; }

    InputData& Input() { return *m_input; }
    KeyboardData& Keyboard() { return m_input->keyboard; }
    MouseData& Mouse() { return m_input->mouse; }
    WindowEventData& Window() { return *m_window; }
    GameSettings& Settings() { return *m_settings; }

    /// The game state and level-editor flag the routine sees.
    static inline GameState s_state = e_menu;
    static inline bool s_levelEditor = false;
    static inline std::array<Uint8, SDL_NUM_SCANCODES> s_keys{};

    /// Joysticks plugged into the machine, found before any virtual one is attached.
    int m_deskJoysticks = 0;
    WinPoolroutine* m_routine = nullptr;
    Entity* m_singleton = nullptr;
    InputData* m_input = nullptr;
    WindowEventData* m_window = nullptr;
    GameSettings* m_settings = nullptr;
};
} // namespace Testing
