/*
 * Checks how timers count, add up and list their samples on a fake clock. Sample starts a timer,
 * moves the shared time forward and ends the timer, so the length of a sample is exactly the
 * number passed in. The time is a static that carries over between tests, so a test that depends
 * on the start value sets it first.
 */
#include "Base/Platform.h"
#include "Tests/Support/TestSupport.h"
#include "Base/Timer.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
std::uint32_t s_now = 0;
std::uint32_t FakeClock()
{
    return s_now;
}

/// Runs each test on a clock that only moves when told to.
class TimerTest : public Testing::CheckedTest
{
protected:
    void SetUp() override { Platform::SetClock(&FakeClock); }
    void TearDown() override
    {
        Platform::SetClock(nullptr);
        CheckedTest::TearDown();
    }

    static void Sample(Timer& timer, std::uint32_t milliseconds)
    {
        timer.Start();
        s_now += milliseconds;
        timer.End();
    }
};

TEST_F(TimerTest, SamplesAddUpAndTheLongestIsNumberedFromOne)
{
    s_now = 1000;
    Timer timer("Update");
    EXPECT_EQ(timer.GetSampleCnt(), 0u);
    EXPECT_EQ(timer.GetLongestSample(), 0u);

    // 4 + 9 + 2 + 9 + 0 gives 24. The sample of zero length still counts, and it becomes the last
    // one.
    for (std::uint32_t ms : {4u, 9u, 2u, 9u, 0u})
        Sample(timer, ms);
    EXPECT_EQ(timer.GetSampleCnt(), 5u);
    EXPECT_EQ(timer.GetTotalTime(), 24u);
    EXPECT_EQ(timer.GetLastSample(), 0u);
    EXPECT_EQ(timer.GetLongestSample(), 2u); // the first of the two 9 ms samples
    EXPECT_EQ(timer.GetLongestSampleTime(), 9u);
}

TEST_F(TimerTest, AnEndWithoutStartRecordsNothing)
{
    Timer timer;
    timer.End();
    Sample(timer, 3);
    // The sample is already closed, so this End adds neither a count nor time.
    timer.End();
    EXPECT_EQ(timer.GetSampleCnt(), 1u);
    EXPECT_EQ(timer.GetTotalTime(), 3u);
}

TEST_F(TimerTest, ASampleAcrossTheClockWrapIsRight)
{
    // Adding 5 wraps the clock to 3, and the unsigned difference 3 - 0xFFFFFFFE is 5 again.
    s_now = 0xFFFFFFFEu;
    Timer timer;
    Sample(timer, 5);
    EXPECT_EQ(timer.GetLastSample(), 5u);
    EXPECT_EQ(timer.GetLongestSampleTime(), 5u);
}

TEST_F(TimerTest, AllTimersListsLiveTimersInCreationOrder)
{
    // Other timers may already be alive, so the new ones are told apart by comparing with this
    // list.
    const auto before = Timer::GetAllTimers();
    auto first = std::make_unique<Timer>("first");
    Timer second;
    second.SetName("second");
    auto third = std::make_unique<Timer>("third");
    first.reset();

    std::vector<std::string> names;
    for (Timer* timer : Timer::GetAllTimers())
    {
        if (std::find(before.begin(), before.end(), timer) == before.end())
            names.push_back(timer->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"second", "third"}));
    third.reset();
    // Of the three new timers, just the one on the stack is still alive.
    EXPECT_EQ(Timer::GetAllTimers().size(), before.size() + 1);
}
} // namespace
