/*
 * Writes formatted lines to a file and lets code without a log at hand report errors through the
 * current one. FtLogError falls back to standard error when no current log is open.
 */
#include "FractylPhysics/PhysicsLog.h"

#include <cstdarg>

namespace Fractyl
{
PhysicsLog* PhysicsLog::s_current = nullptr;

PhysicsLog::~PhysicsLog()
{
    Close();
}

bool PhysicsLog::Open(const std::string& path)
{
    // Close also stops this log from being the current one, so SetCurrent has to come after Open.
    Close();
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void PhysicsLog::Close()
{
    // Closing a log that is not current leaves the current one in place.
    if (s_current == this)
        s_current = nullptr;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void PhysicsLog::Write(const char* format, ...)
{
    if (!m_file)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::fputs(buffer, m_file);
    std::fputs("\n", m_file);
}

void FtLogError(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The text is already formatted; passing it through "%s" keeps a percent sign in it from being
    // read as a conversion.
    if (PhysicsLog* log = PhysicsLog::Current(); log && log->IsOpen())
        log->Write("%s", buffer);
    else
        std::fprintf(stderr, "FractylPhysics: %s\n", buffer);
}
} // namespace Fractyl
