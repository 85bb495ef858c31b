#pragma once
// A private X server for the window tests, so they run the same on a desk and on CI, where
// there is no display.

#include <string>
#include <sys/types.h>

namespace Testing
{
// Starts Xvfb on a free display number and points DISPLAY at it; stops it when destroyed.
// Without Xvfb an existing DISPLAY is used. Main thread only.
class XvfbDisplay
{
public:
    /// The screen every private server gets.
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// Some display is there to open windows on.
    bool Usable() const { return m_usable; }
    /// The display is the private server with the screen size above.
    bool IsPrivate() const { return m_pid > 0; }
    /// Why no display is usable.
    const std::string& Problem() const { return m_problem; }

private:
    /// Falls back on DISPLAY when no private server could be started.
    void UseExistingDisplay();

    pid_t m_pid = -1;
    bool m_usable = false;
    std::string m_problem;
    std::string m_previousDisplay;
    bool m_hadDisplay = false;
};
} // namespace Testing
