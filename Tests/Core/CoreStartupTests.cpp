/*
 * Runs the core from start to stop in a scratch folder and checks what exists in between and what
 * is left afterwards. The first tests call InitCore and DestroyCore directly, with a missing or an
 * empty design file. The last one writes a design, a tree script and a level, then goes through
 * InitCore, GameStateManager::Create, GameLoop, Destroy and DestroyCore, with one test routine
 * steering the run and another counting what it hears. Its clock, sleep function and worker count
 * are global settings, so the fixture sets them before the run and resets them after it. The log
 * file is the main evidence, including for leaked game objects.
 */
#include "Core/BTManager.h"
#include "Core/Core.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/GameStateManager.h"
#include "Base/Log.h"
#include "Base/Platform.h"
#include "Tests/Core/RoutineTestRoutine.h"
#include "Tests/Support/CoreFixtures.h"

#include <cstdint>
#include <memory>

namespace
{
// Start and stop of the core in a scratch folder, where "Log_Core.txt" is written. Component
// classes that the registry does not know yet get stand-in meta types.
class CoreStartup : public Testing::CheckedTest
{
protected:
    void SetUp() override { Testing::RegisterMissingComponentTypes(); }

    Testing::ScratchDir m_dir;
};

TEST_F(CoreStartup, WithoutDesignFileHoldsOnlyTheBuiltInObjects)
{
    InitCore();
    // The missing file is reported, but InitCore carries on: the log and the Design exist
    // afterwards.
    EXPECT_TRUE(Expect("!\"Design file not found\""));
    ASSERT_NE(GetCoreLog(), nullptr);
    EXPECT_EQ(GetCoreLog()->GetName(), "Log_Core.txt");

    ASSERT_NE(Design::GetInstance(), nullptr);
    const Design& design = Design::Get();
    ASSERT_NE(design.GetSingletonEntity(), nullptr);
    EXPECT_EQ(design.GetSingletonEntity()->m_name, "Singleton");
    ASSERT_EQ(design.GetAllEntityDefs().size(), 1u);
    EXPECT_EQ(design.GetAllEntityDefs().begin()->first, "SCANNER_OBJECT");
    // The Singleton entity exists, yet it is not counted among the live entities.
    EXPECT_TRUE(design.GetAllEntities().empty());

    // Problems reported anywhere reach the core log while it is open.
    Base::ReportProblem("a problem for the core log");
    // Write brings the log file up to date, so that the reported line can be read back while the
    // log is still open.
    GetCoreLog()->Write();
    EXPECT_NE(m_dir.Read("Log_Core.txt").find("a problem for the core log\n"), std::string::npos);

    DestroyCore();
    EXPECT_EQ(Design::GetInstance(), nullptr);
    EXPECT_EQ(GetCoreLog(), nullptr);
    Base::ReportProblem("after the core stopped");
    // The file is read after the stop, so it would show both a late report and a leak line written
    // during the shutdown.
    const std::string log = m_dir.Read("Log_Core.txt");
    EXPECT_EQ(log.find("after the core stopped"), std::string::npos);
    EXPECT_EQ(log.find("Game objects leaked"), std::string::npos);
}

TEST_F(CoreStartup, StopWithoutDesignSkipsOnlyTheDesign)
{
    // An empty file is enough to count as found, so this start gives no missing-file report.
    m_dir.Write("Levels/design.txt", "");
    InitCore();
    // The Design goes before the stop, so DestroyCore has to do without one and still close the
    // log.
    delete Design::GetInstance();
    DestroyCore();
    EXPECT_EQ(GetCoreLog(), nullptr);

    // A second stop finds nothing left to stop.
    DestroyCore();
    EXPECT_EQ(Design::GetInstance(), nullptr);
}

// The program's whole run without a window: start, a game of a fixture level, a clone made during
// play, quit, stop.
class HeadlessRun : public CoreStartup
{
protected:
    void SetUp() override
    {
        CoreStartup::SetUp();
        Platform::SetClock([]() { return s_now; });
        // Only a sleep moves the clock, by 16 whatever wait is asked for. This makes the frame
        // times in the report exact.
        Platform::SetSleep([](std::uint32_t) { s_now += 16; });
        RoutineManager::SetWorkerThreadCountOverride(2);
        m_dir.Write("Levels/design.txt", "[CRATE]\n"
                                         "type = Entity\n"
                                         "Components = Transform\n"
                                         "[Transform_CRATE]\n"
                                         "type = Transform\n");
        m_dir.Write(
            "Scripts/BehaviorTrees/patrol.lua",
            "function Create() BeginBT('Patrol') AddCompositeNode('Sequence') AddWaitNode(1) EndNode() "
            "EndBT() end\n");
        // The level holds two entities: one made from the CRATE definition, and one that lists its
        // own components and has no definition.
        m_dir.Write("Levels/Fixture.level", "[CRATE_1]\n"
                                            "type = Entity(CRATE)\n"
                                            "[Marker_2]\n"
                                            "type = Entity\n"
                                            "Components = Transform\n"
                                            "[Transform_2]\n"
                                            "type = Transform\n");
    }
    void TearDown() override
    {
        // These settings outlast the fixture and would otherwise change the timing and threading
        // of later tests.
        RoutineManager::SetWorkerThreadCountOverride(0);
        Platform::SetSleep(nullptr);
        Platform::SetClock(nullptr);
        CoreStartup::TearDown();
    }

    // Static, so that the lambdas above can use it without a capture. The report shows 80 and not
    // 5080, so the start value is subtracted.
    static inline std::uint32_t s_now = 5000;
};

TEST_F(HeadlessRun, EndsWithTheTimingReportAndNothingLeft)
{
    InitCore();
    auto driver = std::make_unique<Testing::TestRoutine>("Driver", true, "Core");
    auto listener = std::make_unique<Testing::TestRoutine>("Listener", false, "Game");
    listener->Reads(e_ctTransform);
    std::size_t entitiesDuringPlay = 0;
    bool treeDuringPlay = false;
    driver->onUpdate = [&](Testing::TestRoutine& self)
    {
        if (self.updates == 2)
        {
            EXPECT_NE(Design::Get().CloneEntity("CRATE"), nullptr);
        }
        // The fifth update takes its readings before it asks to quit, because the entities and the
        // tree manager are gone once the run has ended.
        if (self.updates == 5)
        {
            entitiesDuringPlay = Design::Get().GetAllEntities().size();
            treeDuringPlay = BTManager::GetInstance() && BTManager::Get().GetBTNode("Patrol");
            Design::Get().GetSingletonEntity()->GetComponent<GameSettings>()->newState = e_quitToDesktop;
        }
    };

    // The arguments are writable arrays because argv holds char pointers, which cannot point at
    // string literals. The closing null is not part of the count of 4.
    char program[] = "game";
    char noMenu[] = "-nomenu";
    char level[] = "-l";
    char name[] = "Fixture";
    char* argv[] = {program, noMenu, level, name, nullptr};
    GameStateManager& manager = *GameStateManager::Create(4, argv, false);
    EXPECT_EQ(manager.GetState(), e_game);
    EXPECT_EQ(Design::Get().GetLevelName(), "Fixture");
    manager.GameLoop();
    GameStateManager::Destroy();

    // Two entities from the level plus the clone made in the second update.
    EXPECT_EQ(entitiesDuringPlay, 3u);
    EXPECT_TRUE(treeDuringPlay);
    EXPECT_EQ(listener->created.size(), 3u);
    EXPECT_EQ(listener->destroyed.size(), 3u);
    EXPECT_EQ(listener->updates, 5);
    EXPECT_EQ(driver->newGame, 1);
    EXPECT_EQ(driver->destroyGame, 1);
    EXPECT_EQ(driver->destroyApp, 1);
    DestroyCore();
    EXPECT_EQ(Design::GetInstance(), nullptr);
    EXPECT_EQ(BTManager::GetInstance(), nullptr);

    const std::string log = m_dir.Read("Log_Core.txt");
    // The later searches start at this position, so equal text earlier in the log cannot satisfy
    // them.
    const std::size_t report = log.find("\nTotal Timer: ");
    ASSERT_NE(report, std::string::npos);
    // Five frames of 16 ms make 80, and 5 frames in 0.080 s are 62.50 per second.
    EXPECT_NE(log.find("Total Timer: 80, Total frames: 5\nAvg FPS: 62.50\nTimer Info:\n", report),
              std::string::npos);
    for (const char* timer : {"ObjFlush", "DestroyCreate", "Dependency Graph", "Driver", "Listener"})
        EXPECT_NE(log.find(std::string(timer) + "\t", report), std::string::npos) << timer;
    EXPECT_NE(log.find("\nTotal Avg: ", report), std::string::npos);
    EXPECT_EQ(log.find("Game objects leaked"), std::string::npos);
}
} // namespace
