/*
 * Checks where a failed assertion or a reported problem ends up: with the innermost live recorder,
 * or, when there is none, on stderr and in the log given to SetAssertLog. The recorder test relies
 * on scopes, since a recorder takes over when built and gives way when destroyed. The two sink
 * tests capture stderr, detach the log, destroy it and then compare both outputs with one expected
 * text. The name test is a table of inputs and needs no sink.
 */
#include "Base/AssertHandler.h"
#include "Base/Log.h"
#include "Tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(AssertHandler, RecordersNestAndRestoreThePreviousSink)
{
    // Stays alive for the whole test, so it should receive what is raised after the inner scope
    // closes, but nothing raised inside it.
    Base::AssertRecorder outer;
    {
        Base::AssertRecorder inner;
        EXPECT_FALSE(AssertHandler("inner", "Inner.h", 7));
        // A fatal check, because the next two lines index the first report.
        ASSERT_EQ(inner.Reports().size(), 1u);
        EXPECT_EQ(inner.Reports()[0].file, "Inner.h");
        EXPECT_EQ(inner.Reports()[0].line, 7);
    }
    int value = 0;
    BASE_ASSERT(value == 1);
    ASSERT_AT(value == 1, "!\"Design file not found\"", "Design.cpp", 12);
    // This condition holds, so it must leave no report; the final count depends on that.
    BASE_ASSERT(value == 0);
    EXPECT_FALSE(outer.Fired("inner"));
    EXPECT_TRUE(outer.Take("value == 1"));
    // Take removes the report it finds, so a second Take of the same text fails. Two reports came
    // in and one was taken, which leaves the one counted below.
    EXPECT_FALSE(outer.Take("value == 1"));
    EXPECT_TRUE(outer.Fired("!\"Design file not found\""));
    EXPECT_EQ(outer.Reports().size(), 1u);
}

TEST(AssertHandler, WithoutARecorderReportsGoToStderrAndTheLog)
{
    Testing::ScratchDir dir;
    Log* log = Log::CreateLog("Log_Core.txt");
    Base::SetAssertLog(log);
    testing::internal::CaptureStderr();
    // No debugger is attached under CTest, so the caller is not asked to break.
    EXPECT_FALSE(AssertHandler("x != nullptr", "Source.cpp", 3));
    // Null text and a null file name are printed as empty strings, giving "Assertion failed:
    // (:4)".
    EXPECT_FALSE(AssertHandler(nullptr, nullptr, 4));
    Base::ReportProblem("level.txt:2: bad line");
    const std::string err = testing::internal::GetCapturedStderr();
    // The log is detached before it is destroyed, so no later report can reach a dead log.
    Base::SetAssertLog(nullptr);
    Log::DestroyLog(log);

    const std::string expected = "Assertion failed: x != nullptr (Source.cpp:3)\n"
                                 "Assertion failed:  (:4)\n"
                                 "level.txt:2: bad line\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(dir.Read("Log_Core.txt"), expected);
}
struct ReportNameCase
{
    // Label printed when a case fails, since the name itself may be unprintable.
    const char* what;
    std::string name;
    std::string shown;
};

// What a report shows of outside text: one printable line, never the whole of a huge name.
TEST(ReportName, EscapesWhatIsNotPrintableUtf8AndCutsLongNames)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    // Some literals are split after \x9F because a hex escape would otherwise swallow the
    // following "e" as one more digit. The NUL case passes its length, 5, or the string would end
    // at "ab".
    const ReportNameCase cases[] = {
        {"plain", "PLAYER_KNIGHT", "PLAYER_KNIGHT"},
        {"utf8 kept", "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x90\x89",
         "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x90\x89"},
        {"control bytes", "a\tb\nc\x1b[31m\x7f", "a\\x09b\\x0ac\\x1b[31m\\x7f"},
        {"nul", std::string("ab\0cd", 5), "ab\\x00cd"},
        {"c1 control", "x\xC2\x85y", "x\\xc2\\x85y"},
        {"stray bytes", "\xFF\xFEz\x80", "\\xff\\xfez\\x80"},
        {"overlong", "\xC0\xAF", "\\xc0\\xaf"},
        {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"cut sequence", "ok\xE2\x82", "ok\\xe2\\x82"},
        {"200 characters", std::string(200, 'n'), std::string(200, 'n')},
        {"201 characters", std::string(201, 'n'), std::string(200, 'n') + ellipsis},
        {"10 MB", std::string(10u << 20, '\x01'), [] {
             // A control byte counts as one character although it is shown as four, so 200 of them
             // give 800 characters before the ellipsis.
             std::string shown;
             for (int i = 0; i < 200; ++i)
                 shown += "\\x01";
             return shown;
         }() + "\xE2\x80\xA6"},
    };
    for (const ReportNameCase& c : cases)
        EXPECT_EQ(Base::ReportName(c.name), c.shown) << c.what;

    // Characters are counted, not bytes.
    std::string euros;
    for (int i = 0; i < 201; ++i)
        euros += "\xE2\x82\xAC";
    // 201 three-byte signs make 603 bytes; the first 200 signs, 600 bytes, are kept whole.
    EXPECT_EQ(Base::ReportName(euros), euros.substr(0, 600) + ellipsis);
}

TEST(ReportName, AProblemLineIsWrittenWholeAndPrintable)
{
    Testing::ScratchDir dir;
    Log* log = Log::CreateLog("Log_Core.txt");
    Base::SetAssertLog(log);
    testing::internal::CaptureStderr();
    // The explicit length of 30 carries the text past its embedded NUL.
    Base::ReportProblem(std::string("a.level: block [x\0y]: \x1b[2J bad", 30));
    const std::string err = testing::internal::GetCapturedStderr();
    Base::SetAssertLog(nullptr);
    Log::DestroyLog(log);

    const std::string expected = "a.level: block [x\\x00y]: \\x1b[2J bad\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(dir.Read("Log_Core.txt"), expected);
}
} // namespace
