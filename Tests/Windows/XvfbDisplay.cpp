#include "Tests/Windows/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing
{
namespace
{
/// Reads the display number Xvfb writes once it accepts connections; empty on timeout.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    for (;;)
    {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 10000) <= 0)
            return {};
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        if (c == '\n')
            return number;
        number += c;
    }
}
/// Keeps Mesa's software driver loaded for the rest of the run. It holds allocations that it never
/// frees; once unloaded, the leak check can no longer tell they are the driver's.
void PinGlDriver()
{
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
    {
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE))
            return;
    }
}
} // namespace

XvfbDisplay::XvfbDisplay()
{
    PinGlDriver();
    if (const char* display = std::getenv("DISPLAY"))
    {
        m_hadDisplay = true;
        m_previousDisplay = display;
    }
    int fds[2];
    if (pipe(fds) != 0)
    {
        UseExistingDisplay();
        return;
    }
    m_pid = fork();
    if (m_pid == 0)
    {
        close(fds[0]);
        // The server's start-up chatter is no test output.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const std::string number = m_pid > 0 ? ReadDisplayNumber(fds[0]) : std::string();
    close(fds[0]);
    if (number.empty())
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        UseExistingDisplay();
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    m_usable = true;
}

void XvfbDisplay::UseExistingDisplay()
{
    m_usable = m_hadDisplay && !m_previousDisplay.empty();
    if (!m_usable)
        m_problem = "no display and no Xvfb";
}

XvfbDisplay::~XvfbDisplay()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    if (m_hadDisplay)
        setenv("DISPLAY", m_previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
} // namespace Testing
