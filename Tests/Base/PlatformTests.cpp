/*
 * Checks the replaceable clock and sleep, path and folder helpers, and the processor and debugger
 * queries. The replacements are process-wide, so the test that installs them also restores the
 * real ones.
 */
#include "Base/Platform.h"
#include "Tests/Support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
std::uint32_t FixedClock()
{
    return 42;
}

// Adds up the requested sleeps; it must still read 1500 after the real Sleep is back.
std::uint32_t s_slept = 0;
void RecordSleep(std::uint32_t milliseconds)
{
    s_slept += milliseconds;
}

TEST(Platform, ClockAndSleepCanBeReplacedAndRestored)
{
    Platform::SetClock(&FixedClock);
    Platform::SetSleep(&RecordSleep);
    EXPECT_EQ(timeGetTime(), 42u);
    Sleep(1000);
    Sleep(500);
    EXPECT_EQ(s_slept, 1500u);

    // Null brings back the built-in function.
    Platform::SetClock(nullptr);
    Platform::SetSleep(nullptr);
    const std::uint32_t start = timeGetTime();
    Sleep(2);
    // Unsigned subtraction gives the right span even if the counter wraps in between.
    EXPECT_GE(timeGetTime() - start, 2u);
    EXPECT_EQ(s_slept, 1500u);
}

TEST(Platform, PathsAndFolders)
{
    Testing::ScratchDir dir;
    EXPECT_EQ(NormalizePath("Scripts\\BehaviorTrees\\a.lua"), "Scripts/BehaviorTrees/a.lua");
    EXPECT_TRUE(CreateDirectoryA("Saves\\Slot1/deep"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Saves/Slot1/deep"));
    EXPECT_TRUE(CreateDirectoryA("Saves")); // already there
    dir.Write("file", "x");
    // A plain file of that name is not a folder, so this fails where the existing "Saves"
    // succeeded.
    EXPECT_FALSE(CreateDirectoryA("file"));
    EXPECT_FALSE(CreateDirectoryA(""));
}

TEST(Platform, ProcessorCountAndDebuggerCheckAnswer)
{
    EXPECT_GT(GetProcessorCount(), 0u);
    // Under CTest nothing traces the test program.
    EXPECT_FALSE(IsDebuggerPresent());
}
} // namespace
