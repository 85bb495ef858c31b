#include "Windows/WinSettings.h"

#include "Base/AssertHandler.h"
#include "Base/Log.h"
#include "Base/Platform.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>

WinSettings* WinSettings::s_windows = nullptr;

namespace
{
const char* const kGameTitle = "Plyvane Tarnholt";
const char* const kSourceName = "..\\Source\\Windows\\WinSettings";
const int kWindowedWidth = 1600;
const int kWindowedHeight = 900;

/// The library log; open between InitWindows and DestroyWindows.
Log* s_log = nullptr;
bool (*s_debuggerCheck)() = nullptr;

bool DebuggerAttached()
{
    return s_debuggerCheck ? s_debuggerCheck() : IsDebuggerPresent();
}

std::atomic<bool> s_displayLost{false};

/// Xlib's default answer to a broken connection is exit(), which would end the game in the middle
/// of a frame with its workers running. The game is asked to quit instead; Xlib then treats every
/// further request on the connection as done.
int OnDisplayLost(Display* display)
{
    if (!s_displayLost.exchange(true))
        std::fprintf(stderr, "The connection to the display %s broke; the game quits.\n", DisplayString(display));
    return 0;
}

void KeepDisplayLost(Display*, void*)
{
}

void WatchDisplay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XSetIOErrorHandler(OnDisplayLost);
    XSetIOErrorExitHandler(info.info.x11.display, KeepDisplayLost, nullptr);
    // A write to a server that has gone must fail as an error, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
}
} // namespace

bool WinSettings::IsDisplayLost()
{
    return s_displayLost;
}

WinSettings::WinSettings(const char* title)
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        std::printf("SDL could not initialize! SDL_Error: %s\n", SDL_GetError());
        ASSERT_AT(false, "!\"SDL could not initialize!\"", kSourceName, 56);
    }
    else
    {
        SDL_GetDesktopDisplayMode(0, &m_displayMode);

        // The buffer sizes only count when they are asked for before the window exists.
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

        // A debugger gets a window beside it; a player gets the whole desktop.
        int width = m_displayMode.w;
        int height = m_displayMode.h;
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN;
        m_fullScreen = true;
        if (DebuggerAttached())
        {
            width = kWindowedWidth;
            height = kWindowedHeight;
            flags = SDL_WINDOW_OPENGL;
            m_fullScreen = false;
        }
        m_window =
            SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);

        if (!m_window)
        {
            std::printf("Window could not be created! SDL_Error: %s\n", SDL_GetError());
            ASSERT_AT(false, "!\"Window could not be created!\"", kSourceName, 78);
        }
        else
        {
            WatchDisplay(m_window);
            m_context = SDL_GL_CreateContext(m_window);
            // Synchronised swaps that tear when a frame is late.
            SDL_GL_SetSwapInterval(-1);
        }
    }

    if (m_window)
        SDL_GetWindowSize(m_window, &m_width, &m_height);
    // Created through CreateWin alone there is no library log, and the line has nowhere to go.
    if (s_log)
        s_log->Write("Initialize Resolution: %d x %d", m_width, m_height);

    if (m_window)
    {
        if (SDL_Surface* icon = IMG_Load("game.ico"))
        {
            SDL_SetWindowIcon(m_window, icon);
            SDL_FreeSurface(icon);
        }
    }
}

WinSettings::~WinSettings()
{
    // The one teardown: the stop functions only delete the object. Without a display SDL would
    // wait for ever on the server's answers, so what it holds is left to the end of the process.
    if (s_displayLost)
        return;
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_context = nullptr;
    m_window = nullptr;
    // Also stops the game-controller subsystem that the input routine started.
    SDL_Quit();
}

void WinSettings::CreateWin()
{
    if (s_windows)
        return;
    s_windows = new (std::nothrow) WinSettings(kGameTitle);
}

void WinSettings::DestroyWin()
{
    WinSettings* windows = s_windows;
    s_windows = nullptr;
    delete windows;
}

void WinSettings::SetDebuggerCheck(bool (*check)())
{
    s_debuggerCheck = check;
}

void InitWindows()
{
    if (!s_log)
        s_log = Log::CreateLog("Log_Windows.txt");
    WinSettings::CreateWin();
}

void DestroyWindows()
{
    WinSettings::DestroyWin();
    Log::DestroyLog(s_log);
}
