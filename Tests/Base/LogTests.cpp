/*
 * Checks that a log writes formatted lines to its file, that logs are shared by name and counted,
 * and that a log without a file can still be used.
 */
#include "Base/AssertHandler.h"
#include "Base/Log.h"
#include "Tests/Support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(Log, WritesPrintfLinesToItsFile)
{
    Testing::ScratchDir dir;
    Log* log = Log::CreateLog("Log_Test.txt");
    ASSERT_NE(log, nullptr);
    log->Write("Lua functions %s not found", "Update");
    // This text already ends in a newline, so no second one is added.
    log->Write("%d,%5d(%5d)\n", 3, 12, 7);
    log->Write("%s", "");
    // Long enough to show that a line is not cut to a small fixed buffer.
    log->Write("%s", std::string(5000, 'x').c_str());
    // Without arguments it adds no text, not even an empty line.
    log->Write();
    EXPECT_EQ(dir.Read("Log_Test.txt"),
              "Lua functions Update not found\n3,   12(    7)\n\n" + std::string(5000, 'x') + "\n");
    Log::DestroyLog(log);
    EXPECT_EQ(log, nullptr);
    Log::DestroyLog(log); // a null log is ignored
}

TEST(Log, CreatingAnOpenNameSharesTheLogUntilTheLastDestroy)
{
    Testing::ScratchDir dir;
    Log* first = Log::CreateLog("Log_Shared.txt");
    Log* second = Log::CreateLog("Log_Shared.txt");
    EXPECT_EQ(first, second);
    first->Write("one");
    // Sets first to null but leaves the file open, because second still holds the log.
    Log::DestroyLog(first);
    second->Write("two");
    Log::DestroyLog(second);
    EXPECT_EQ(dir.Read("Log_Shared.txt"), "one\ntwo\n");

    // Opened again after the last close, the file starts empty.
    Log* again = Log::CreateLog("Log_Shared.txt");
    EXPECT_EQ(dir.Read("Log_Shared.txt"), "");
    Log::DestroyLog(again);
}

TEST(Log, ALogThatCannotBeOpenedDropsItsLines)
{
    Testing::ScratchDir dir;
    Log* log = Log::CreateLog("no/such/folder/Log.txt");
    ASSERT_NE(log, nullptr);
    log->Write("dropped");
    Log::DestroyLog(log);
}
} // namespace
