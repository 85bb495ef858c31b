#include "Base/AssertHandler.h"

#include "Base/Log.h"
#include "Base/Platform.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace
{
std::mutex s_mutex;
Base::AssertSink s_sink;
Log* s_log = nullptr;
} // namespace

bool AssertHandler(const char* expression, const char* file, int line)
{
    // A null text must not reach printf's %s.
    expression = expression ? expression : "";
    file = file ? file : "";
    {
        std::lock_guard lock(s_mutex);
        if (s_sink)
        {
            s_sink({expression, file, line});
            return false;
        }
        std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", expression, file, line);
        if (s_log)
            s_log->Write("Assertion failed: %s (%s:%d)", expression, file, line);
    }
    return IsDebuggerPresent();
}

namespace Base
{
void SetAssertSink(AssertSink sink)
{
    std::lock_guard lock(s_mutex);
    s_sink = std::move(sink);
}

AssertSink GetAssertSink()
{
    std::lock_guard lock(s_mutex);
    return s_sink;
}

void ReportProblem(const std::string& text)
{
    std::lock_guard lock(s_mutex);
    std::fprintf(stderr, "%s\n", text.c_str());
    if (s_log)
        s_log->Write("%s", text.c_str());
}

void SetAssertLog(Log* log)
{
    std::lock_guard lock(s_mutex);
    s_log = log;
}

AssertRecorder::AssertRecorder() : m_previous(GetAssertSink())
{
    SetAssertSink([this](const AssertReport& report) { m_reports.push_back(report); });
}

AssertRecorder::~AssertRecorder()
{
    SetAssertSink(std::move(m_previous));
}

bool AssertRecorder::Fired(const std::string& expression) const
{
    return std::any_of(m_reports.begin(), m_reports.end(),
                       [&](const auto& r) { return r.expression == expression; });
}

bool AssertRecorder::Take(const std::string& expression)
{
    auto it = std::find_if(m_reports.begin(), m_reports.end(),
                           [&](const auto& r) { return r.expression == expression; });
    if (it == m_reports.end())
        return false;
    m_reports.erase(it);
    return true;
}
} // namespace Base
