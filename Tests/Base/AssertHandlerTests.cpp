#include "Base/AssertHandler.h"
#include "Base/Log.h"
#include "Tests/Support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(AssertHandler, RecordersNestAndRestoreThePreviousSink)
{
    Base::AssertRecorder outer;
    {
        Base::AssertRecorder inner;
        EXPECT_FALSE(AssertHandler("inner", "Inner.h", 7));
        ASSERT_EQ(inner.Reports().size(), 1u);
        EXPECT_EQ(inner.Reports()[0].file, "Inner.h");
        EXPECT_EQ(inner.Reports()[0].line, 7);
    }
    int value = 0;
    BASE_ASSERT(value == 1);
    ASSERT_AT(value == 1, "!\"Design file not found\"", "Design.cpp", 12);
    BASE_ASSERT(value == 0);
    EXPECT_FALSE(outer.Fired("inner"));
    EXPECT_TRUE(outer.Take("value == 1"));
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
    EXPECT_FALSE(AssertHandler(nullptr, nullptr, 4));
    Base::ReportProblem("level.txt:2: bad line");
    const std::string err = testing::internal::GetCapturedStderr();
    Base::SetAssertLog(nullptr);
    Log::DestroyLog(log);

    const std::string expected = "Assertion failed: x != nullptr (Source.cpp:3)\n"
                                 "Assertion failed:  (:4)\n"
                                 "level.txt:2: bad line\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(dir.Read("Log_Core.txt"), expected);
}
} // namespace
