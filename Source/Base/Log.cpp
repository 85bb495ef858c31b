#include "Base/Log.h"

#include "Base/AssertHandler.h"
#include "Base/Platform.h"

#include <cstdarg>
#include <map>

namespace
{
// Open logs by name, so asking twice for one name shares one file.
std::mutex s_registryMutex;
std::map<std::string, Log*>& Registry()
{
    static std::map<std::string, Log*> logs;
    return logs;
}
} // namespace

Log* Log::CreateLog(const std::string& name)
{
    std::lock_guard lock(s_registryMutex);
    auto& logs = Registry();
    auto found = logs.find(name);
    if (found != logs.end())
    {
        ++found->second->m_users;
        return found->second;
    }

    // A log that cannot be opened still accepts writes, so callers need no check.
    std::FILE* file = std::fopen(NormalizePath(name).c_str(), "w");
    if (!file)
        Base::ReportProblem(Base::ReportName(name) + ": cannot open the log file; its lines are dropped");
    Log* log = new Log(name, file);
    logs.emplace(name, log);
    return log;
}

void Log::DestroyLog(Log*& log)
{
    if (!log)
        return;
    std::unique_lock lock(s_registryMutex);
    if (--log->m_users == 0)
    {
        Registry().erase(log->m_name);
        lock.unlock();
        delete log;
    }
    log = nullptr;
}

Log::Log(const std::string& name, std::FILE* file) : m_name(name), m_file(file) {}

Log::~Log()
{
    if (m_file)
        std::fclose(m_file);
}

void Log::Write(const char* format, ...)
{
    // Most lines fit the stack buffer; longer ones are formatted a second time into a string.
    if (!format)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return;

    std::string longLine;
    const char* text = buffer;
    if (static_cast<std::size_t>(length) >= sizeof buffer)
    {
        longLine.resize(static_cast<std::size_t>(length) + 1);
        va_start(args, format);
        std::vsnprintf(longLine.data(), longLine.size(), format, args);
        va_end(args);
        text = longLine.c_str();
    }

    std::lock_guard lock(m_mutex);
    if (!m_file)
        return;
    std::fwrite(text, 1, static_cast<std::size_t>(length), m_file);
    if (length == 0 || text[length - 1] != '\n')
        std::fputc('\n', m_file);
    // Each line reaches the file at once, so a crash loses nothing already written.
    std::fflush(m_file);
}

void Log::Write()
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fflush(m_file);
}
