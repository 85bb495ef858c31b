#pragma once
// Reporting of failed checks. A check never stops the program: the handler reports and the
// caller goes on. Tests install a recorder to see which checks fired.

#include "Base/BaseAPI.h"

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Log;

/// Reports a failed check on standard error (and in the log given to SetAssertLog); true asks
/// the caller to break into the debugger. Thread-safe.
BASE_API bool AssertHandler(const char* expression, const char* file, int line);

/// Checks a condition; on failure reports it with this file and line and goes on.
#define BASE_ASSERT(expr)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr) && AssertHandler(#expr, __FILE__, __LINE__))                                             \
            ::raise(SIGTRAP);                                                                                \
    } while (0)

/// Checks a condition and reports it under a given expression text, source and line, as the
/// engine's own messages name them.
#define ASSERT_AT(expr, text, file, line)                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr) && AssertHandler(text, file, line))                                                      \
            ::raise(SIGTRAP);                                                                                \
    } while (0)

namespace Base
{
struct AssertReport
{
    std::string expression;
    std::string file;
    int line = 0;
};

/// Called for every report, instead of writing it out, while installed. Not thread-safe to swap.
using AssertSink = std::function<void(const AssertReport&)>;
BASE_API void SetAssertSink(AssertSink sink);
BASE_API AssertSink GetAssertSink();
/// Reports a problem with outside input (a malformed file, say) on standard error and in the
/// log given to SetAssertLog, as one line: its control characters and the bytes that are not UTF-8
/// are written as \xHH. Thread-safe.
BASE_API void ReportProblem(const std::string& text);

/// How many characters of a name a report shows.
inline constexpr std::size_t kReportNameLimit = 200;
/// A name from outside input (a block, a key, a value, a file) as a report shows it: control
/// characters and bytes that are not UTF-8 as \xHH, cut after kReportNameLimit characters with "…".
BASE_API std::string ReportName(std::string_view name);

/// A log that receives every report too (the core log while it is open); null for none.
BASE_API void SetAssertLog(Log* log);

/// Collects every report while it lives; restores the previous sink when destroyed.
class BASE_API AssertRecorder
{
public:
    AssertRecorder();
    ~AssertRecorder();
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    const std::vector<AssertReport>& Reports() const { return m_reports; }
    bool Fired(const std::string& expression) const;
    /// Removes the first report of this expression; false when there is none.
    bool Take(const std::string& expression);
    void Clear() { m_reports.clear(); }

private:
    std::vector<AssertReport> m_reports;
    AssertSink m_previous;
};
} // namespace Base
