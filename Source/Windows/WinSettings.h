#pragma once
// The game's one SDL window with its OpenGL context, and the start and stop functions of the
// window library.

#include "Windows/WindowsAPI.h"

#include <SDL.h>

// The window object: the SDL window, its GL context and the size SDL gave it. Only the static
// functions create and delete it, so there is at most one. Created, read and destroyed on the
// thread that calls the start and stop functions (the main thread); nothing here is locked.
class WINDOWS_API WinSettings
{
public:
    /// Creates the window object without the library log; an existing object is kept.
    static void CreateWin();
    /// Tears the window object down once; nothing happens without one.
    static void DestroyWin();
    static WinSettings* Get() { return s_windows; }

    /// Null when SDL or the window could not be started.
    SDL_Window* GetWindow() const { return m_window; }
    SDL_GLContext GetContext() const { return m_context; }
    const SDL_DisplayMode& GetDisplayMode() const { return m_displayMode; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsFullScreen() const { return m_fullScreen; }
    /// The connection to the display broke (its server went away); nothing can be shown any more.
    static bool IsDisplayLost();

    WinSettings& operator=(const WinSettings& other) = default;
    WinSettings(const WinSettings&) = delete;

    /// Replaces the debugger check that picks windowed or full-screen mode; null restores
    /// IsDebuggerPresent. For tests.
    static void SetDebuggerCheck(bool (*check)());

    /// The one window object; null before creation and after teardown.
    static WinSettings* s_windows;

private:
    explicit WinSettings(const char* title);
    ~WinSettings();

    SDL_Window* m_window = nullptr;
    /// Null when no window was created.
    SDL_GLContext m_context = nullptr;
    /// The desktop mode of display 0; zero when SDL could not start.
    SDL_DisplayMode m_displayMode{};
    /// The size SDL reports for the created window; 0 without a window.
    int m_width = 0;
    int m_height = 0;
    bool m_fullScreen = false;
};

/// Opens "Log_Windows.txt" and creates the window object titled with the game's name.
WINDOWS_API void InitWindows();
/// Tears the window object down (when there is one) and closes the library log.
WINDOWS_API void DestroyWindows();
