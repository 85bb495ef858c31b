/*
 * Checks the profile timers and the text report made from them, using a fake clock that stands
 * still until a test moves it. The fixture zeroes the registered timers, installs the clock at
 * 1000 and takes it out again afterwards. Tests then measure through Start, a clock step and End,
 * and read either the timers' fields or the report file. The timers are global, so without the
 * reset one test's samples would show up in the next.
 */
#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include "FractylPhysics/FtClock.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/FtTimers.h"
#include "FractylPhysics/PhysicsLog.h"
#include "FractylPhysics/ProfileTimer.h"

#include <cstdio>

using namespace PhysicsTesting;

namespace
{
std::uint32_t g_now = 0;
std::uint32_t FakeClock()
{
    return g_now;
}

/// Every timer at zero and the clock in the test's hand.
class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (ProfileTimer* timer : ProfileTimer::All())
            timer->Reset();
        g_now = 1000;
        FtClock::SetSource(&FakeClock);
    }
    // Later tests must not be left with the frozen g_now, so the source set in SetUp is given up
    // here.
    void TearDown() override { FtClock::SetSource(nullptr); }

    // Adds one sample of exactly the given length, since the clock moves only between Start and
    // End.
    static void Measure(ProfileTimer& timer, std::uint32_t milliseconds)
    {
        timer.Start();
        g_now += milliseconds;
        timer.End();
    }

    Testing::ScratchDir m_dir;
};

TEST_F(TimerTest, TheFourteenTimersInReportOrder)
{
    const char* expected[] = {"CnstrntStart", "Islanding", "CnstntSolve", "CstrntFinish", "UpdateTimer",
                              "FullStep",     "IntVel",    "Collisions",  "BroadPhase",   "NarrowPhase",
                              "Constraints",  "IntPosn",   "EntManager",  "Subsystems"};
    const auto& timers = ProfileTimer::All();
    // The loop below indexes expected by the timers' count, so a different size has to stop the
    // test here.
    ASSERT_EQ(timers.size(), std::size(expected));
    for (std::size_t i = 0; i < timers.size(); ++i)
        EXPECT_EQ(timers[i]->name, expected[i]);
}

TEST_F(TimerTest, MeasurementsAddUp)
{
    ProfileTimer& timer = FtTimers::IntVel;
    // The longest sample comes second, so longest (7) cannot be mistaken for the first or the last
    // one (5).
    for (std::uint32_t ms : {3u, 7u, 5u})
        Measure(timer, ms);
    EXPECT_EQ(timer.total, 15u);
    EXPECT_EQ(timer.longest, 7u);
    EXPECT_EQ(timer.samples, 3u);
    EXPECT_EQ(timer.last, 5u);
    EXPECT_EQ(timer.start, 0u);
}

TEST_F(TimerTest, ClockWrapStillGivesTheElapsedTime)
{
    // Two milliseconds before the 32-bit wrap: five more bring the clock to 3, and 3 - 0xFFFFFFFE
    // is 5 in unsigned arithmetic.
    g_now = 0xFFFFFFFEu;
    Measure(FtTimers::FullStep, 5);
    EXPECT_EQ(FtTimers::FullStep.last, 5u);
}

TEST_F(TimerTest, ReportFormat)
{
    Measure(FtTimers::UpdateTimer, 40);
    Measure(FtTimers::UpdateTimer, 10);
    Measure(FtTimers::BroadPhase, 5);
    PhysicsLog log;
    ASSERT_TRUE(log.Open("report.txt"));
    // The total is cut, not rounded: 50.9 has to print as 50.
    ReportTimers(log, 50.9f);
    log.Close();

    std::string expected =
        "\n\nTotal Timer: 50 \n\nTimer Info: \n\n\tName\tTotal\tLongest\tSamples\tPercent\tAvg \n\n";
    for (const ProfileTimer* timer : ProfileTimer::All())
    {
        char line[256];
        // UpdateTimer is the 100 percent: its 50 ms in 2 samples average 25.00, and BroadPhase's 5
        // ms are 10.000 percent of it. A timer without samples prints -1.00 as its average.
        const bool update = timer == &FtTimers::UpdateTimer, broad = timer == &FtTimers::BroadPhase;
        std::snprintf(line, sizeof(line), "%10s\t%5d\t%5d\t%5d\t%s\t%s \n\n", timer->name.c_str(),
                      update  ? 50
                      : broad ? 5
                              : 0,
                      update  ? 40
                      : broad ? 5
                              : 0,
                      update  ? 2
                      : broad ? 1
                              : 0,
                      update  ? "100.000"
                      : broad ? "10.000"
                              : "0.000",
                      update  ? "25.00"
                      : broad ? "5.00"
                              : "-1.00");
        expected += line;
    }
    expected += "\n";
    EXPECT_EQ(m_dir.Read("report.txt"), expected);
    // Holds the text built by the loop against a line written out by hand, so the column widths
    // are pinned as well.
    EXPECT_NE(expected.find("UpdateTimer\t   50\t   40\t    2\t100.000\t25.00 \n"), std::string::npos);
}

TEST_F(TimerTest, ReportWithNoUpdateTimeShowsZeroShares)
{
    // UpdateTimer stays at zero here, so a share has nothing to be divided by and must print as
    // 0.000.
    Measure(FtTimers::IntPosn, 2);
    PhysicsLog log;
    ASSERT_TRUE(log.Open("report.txt"));
    ReportTimers(log, 0.0f);
    log.Close();
    EXPECT_NE(m_dir.Read("report.txt").find("   IntPosn\t    2\t    2\t    1\t0.000\t2.00 \n"),
              std::string::npos);
}

TEST_F(TimerTest, LongLogLinesAreCut)
{
    PhysicsLog log;
    ASSERT_TRUE(log.Open("long.txt"));
    log.Write("%s", std::string(3000, 'x').c_str());
    log.Close();
    EXPECT_EQ(m_dir.Read("long.txt"), std::string(1023, 'x') + "\n");
}

TEST_F(TimerTest, WorldWritesTheReportToItsLogFileWhenDestroyed)
{
    IFtPhysics* world = CreateFractylPhysics();
    world->SetLogFile("Physics.log");
    world->Init();
    // The log name is fixed once Init has run; this later name must not create a file.
    world->SetLogFile("ignored.log");
    // The fake clock does not move during the step, so UpdateTimer must report one sample of 0 ms.
    world->Update(0.1f);
    DestroyFractylPhysics();
    const std::string report = m_dir.Read("Physics.log");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // report begins.
    EXPECT_EQ(report.rfind("\n\nTotal Timer: 0 \n\nTimer Info: \n", 0), 0u) << report;
    EXPECT_NE(report.find("UpdateTimer\t    0\t    0\t    1\t"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "ignored.log"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "FtPhys.txt"));
}
} // namespace
