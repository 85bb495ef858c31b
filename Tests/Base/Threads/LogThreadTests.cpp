/*
 * Checks that log files and assert reports come out complete when four threads produce them at
 * once. The file and recorder checks run after the threads are joined and the log is destroyed,
 * and the expected amounts are the thread count times the loop count.
 */
#include "Base/AssertHandler.h"
#include "Base/Log.h"
#include "Tests/Support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace
{
/// Runs body(thread number) on four threads at once and waits for them.
void OnFourThreads(const std::function<void(int)>& body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(body, t);
    for (auto& thread : threads)
        thread.join();
}

TEST(LogThreads, LinesFromSeveralThreadsStayWhole)
{
    Testing::ScratchDir dir;
    Log* log = Log::CreateLog("Log_Threads.txt");
    OnFourThreads(
        [log](int t)
        {
            for (int i = 0; i < 200; ++i)
                log->Write("thread %d line %03d %s", t, i, "0123456789012345678901234567890123456789");
        });
    Log::DestroyLog(log);

    const std::string text = dir.Read("Log_Threads.txt");
    int lines = 0;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1, ++lines)
        EXPECT_EQ(end - start, 58u) << text.substr(start, end - start);
    EXPECT_EQ(lines, 800);
}

TEST(LogThreads, OpenAndCloseOfOneNameFromSeveralThreads)
{
    Testing::ScratchDir dir;
    // While this handle is open, the CreateLog calls in the threads return the same log and their
    // DestroyLog calls do not close it.
    Log* held = Log::CreateLog("Log_Race.txt");
    OnFourThreads(
        [held](int)
        {
            for (int i = 0; i < 100; ++i)
            {
                Log* log = Log::CreateLog("Log_Race.txt");
                EXPECT_EQ(log, held);
                log->Write("x");
                Log::DestroyLog(log);
            }
        });
    Log::DestroyLog(held);
    std::string expected;
    for (int i = 0; i < 400; ++i)
        expected += "x\n";
    EXPECT_EQ(dir.Read("Log_Race.txt"), expected);
}

TEST(LogThreads, ChecksAndProblemsFromSeveralThreadsReachTheRecorderAndTheLog)
{
    Testing::ScratchDir dir;
    Log* log = Log::CreateLog("Log_Core.txt");
    Base::SetAssertLog(log);
    Base::AssertRecorder recorder;
    testing::internal::CaptureStderr();
    OnFourThreads(
        [](int)
        {
            for (int i = 0; i < 50; ++i)
            {
                AssertHandler("from a worker", "Worker.cpp", i);
                Base::ReportProblem("problem");
            }
        });
    testing::internal::GetCapturedStderr();
    // The assert code must let go of the log before it is destroyed.
    Base::SetAssertLog(nullptr);
    Log::DestroyLog(log);
    EXPECT_EQ(recorder.Reports().size(), 200u);
    // Just the problem lines are in the log: "problem" and its line break are 8 bytes, and 4
    // threads write 50 each.
    EXPECT_EQ(dir.Read("Log_Core.txt").size(), 200u * 8);
}
} // namespace
