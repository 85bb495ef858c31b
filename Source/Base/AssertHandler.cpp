/*
 * Sends failed checks and input problems to standard error and an optional log. An installed sink
 * takes over failed checks only; ReportProblem does not consult it. One mutex guards the sink and
 * the log pointer and is held while a report is delivered, so reports from several threads do not
 * mix. Outside text passes through AppendPrintable first, which relies on Utf8Length to split it
 * into characters.
 */
#include "Base/AssertHandler.h"

#include "Base/Log.h"
#include "Base/Platform.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace
{
std::mutex s_mutex;
// Runs with s_mutex held, and that mutex is not recursive: a sink must not report a failed check
// or swap sinks itself.
Base::AssertSink s_sink;
// Not owned; whoever set it must set null before the log goes away.
Log* s_log = nullptr;

/// The length of the well-formed UTF-8 character at text[at], or 0 when the byte starts none.
/// Overlong forms, surrogates and code points past U+10FFFF are not well formed.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (first >= 0xC2 && first <= 0xDF)
        length = 2;
    else if (first >= 0xE0 && first <= 0xEF)
    {
        length = 3;
        // Only the second byte has a narrower range: after 0xE0 a value below 0xA0 would be
        // overlong, and after 0xED one above 0x9F would be a surrogate.
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    }
    else if (first >= 0xF0 && first <= 0xF4)
    {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    // The length test comes first, so a character cut off at the end of the text is never read
    // past it.
    if (at + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

/// Control characters (C0, DEL and the C1 range) can drive a terminal or cut a line.
bool IsControlCharacter(std::string_view character)
{
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return first < 0x20 || first == 0x7F;
    // 0xC2 0x85 is U+0085, a control character; 0xC2 0xA0 is the no-break space and passes.
    return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

/// Appends the text with every control character and every byte that is not UTF-8 as \xHH;
/// stops after limit characters and says so with "…".
void AppendPrintable(std::string& out, std::string_view text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters)
    {
        // Tested only while text remains: with a limit of 2, "ab" stays whole and "abc" becomes
        // "ab…". An escaped byte counts as one character, though it adds four.
        if (characters == limit)
        {
            out += "\xE2\x80\xA6"; // …
            return;
        }
        const std::size_t length = Utf8Length(text, at);
        // A bad byte is taken alone, so reading resumes at the very next one: 0xE2 followed by "A"
        // gives "\xe2A".
        const std::string_view character = text.substr(at, length == 0 ? 1 : length);
        if (length == 0 || IsControlCharacter(character))
        {
            for (const char c : character)
            {
                char hex[5];
                // The cast stops a negative char from being widened to eight hex digits, which
                // would not fit.
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                out += hex;
            }
        }
        else
            out += character;
        at += character.size();
    }
}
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
    // True only under a debugger, since the macros then raise SIGTRAP, which by default ends a
    // process that has none.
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
    std::string line;
    line.reserve(text.size());
    // No limit here. Embedded zero bytes are escaped too, so c_str() below does not cut the line
    // short.
    AppendPrintable(line, text, std::string::npos);

    std::lock_guard lock(s_mutex);
    std::fprintf(stderr, "%s\n", line.c_str());
    if (s_log)
        s_log->Write("%s", line.c_str());
}

std::string ReportName(std::string_view name)
{
    std::string shown;
    AppendPrintable(shown, name, kReportNameLimit);
    return shown;
}

void SetAssertLog(Log* log)
{
    std::lock_guard lock(s_mutex);
    s_log = log;
}

// The old sink is saved before the new one replaces it. The sink holds this, so recorders must be
// destroyed in reverse order of creation.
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
    // Removes one report only; a check that fired twice needs two calls.
    m_reports.erase(it);
    return true;
}
} // namespace Base
