/*
 * Drives the game loop through scripted state requests and checks the states, game counts, game
 * time, timing report and entity clean-up that follow. The driver routine's onUpdate callback
 * writes a request to the settings, the manager applies it after that update, and the next update
 * can see the result. Create must come before the loop, and some update has to request
 * e_quitToDesktop, which is how these tests end it. Time comes from the fixture's fake clock, so
 * the expected figures are exact.
 */
#include "Tests/Core/GameStateTestFixture.h"

#include "Base/Timer.h"

#include <algorithm>
#include <cstdio>

namespace
{
using Testing::GameStateTest;
using Testing::TestRoutine;

/// What the manager and the driver show once a request was applied.
struct Snapshot
{
    GameState state;
    bool paused;
    bool gameOver;
    // Running totals kept by the driver, not changes since the previous snapshot.
    int newGames;
    int destroyedGames;
};

// Runs a list of requests through the loop, one per frame. The manager must already have been
// created.
class GameStateRun : public GameStateTest
{
protected:
    /// Frame i writes request i; the frame after the last request asks to quit, unless the last
    /// request was the quit. Snapshot k shows the result of request k + 1, the last one the state
    /// after the loop.
    std::vector<Snapshot> Run(std::vector<GameState> requests)
    {
        std::vector<Snapshot> snapshots;
        int frame = 0;
        // The callback refers to locals of Run and stays installed afterwards, so a further loop
        // needs a new callback first.
        m_driver->onUpdate = [&](TestRoutine&)
        {
            // Frame 0 has no earlier request to show. For {e_game, e_pause}, frame 1 records the
            // result of e_game, frame 2 records the pause and asks to quit, and the call after the
            // loop records the quit.
            if (frame > 0)
                snapshots.push_back(Take());
            m_settings->newState =
                frame < static_cast<int>(requests.size()) ? requests[frame] : e_quitToDesktop;
            ++frame;
        };
        GameStateManager::Get().GameLoop();
        snapshots.push_back(Take());
        return snapshots;
    }

    Snapshot Take() const
    {
        const GameStateManager& manager = GameStateManager::Get();
        return {manager.GetState(), manager.IsPaused(), manager.IsGameOver(), m_driver->newGame,
                m_driver->destroyGame};
    }
};

struct SequenceCase
{
    const char* title;
    bool levelEditor;
    std::vector<GameState> requests;
    // The expected values from here on describe the moment after the last listed request, before
    // the quit that Run may add.
    GameState state;
    bool paused;
    int newGames;
    int destroyedGames;
};

// Editor rows begin with the game that Create started, so one restart makes 2 started and 1 ended;
// the other rows begin at the splash screen with none. Unpausing a paused game gives back e_game,
// but without a pause e_unpause itself stays as the state. After a game over, a pause followed by
// an unpause leaves the game paused.
const SequenceCase kSequenceCases[] = {
    {"NewGame", false, {e_game}, e_game, false, 1, 0},
    {"Pause", false, {e_game, e_pause}, e_pause, true, 1, 0},
    {"PauseAndUnpause", false, {e_game, e_pause, e_unpause}, e_game, false, 1, 0},
    {"UnpauseWhileNotPaused", false, {e_game, e_unpause}, e_unpause, false, 1, 0},
    {"RestartFromGame", false, {e_game, e_restart}, e_game, false, 2, 1},
    {"RestartFromPause", false, {e_game, e_pause, e_restart}, e_game, false, 2, 1},
    {"RestartFromGameOver", false, {e_game, e_playerLost, e_restart}, e_game, false, 2, 1},
    {"RestartAfterSecondGameOver",
     false,
     {e_game, e_playerLost, e_playerWon, e_restart},
     e_game,
     false,
     2,
     1},
    {"PauseAfterGameOverKeepsIt", false, {e_game, e_playerWon, e_pause, e_unpause}, e_unpause, true, 1, 0},
    {"RestartInEditor", true, {e_restart}, e_levelEditor, false, 2, 1},
    {"ExitGame", false, {e_game, e_exitGame}, e_menu, false, 1, 1},
    {"ExitFromPause", false, {e_game, e_pause, e_exitGame}, e_menu, false, 1, 1},
    {"NewGameFromPauseEndsTheLiveOne", false, {e_game, e_pause, e_game}, e_game, false, 2, 1},
    {"NewGameFromGameOverEndsTheLiveOne", false, {e_game, e_playerLost, e_game}, e_game, false, 2, 1},
    {"GameFromEditorEndsTheLiveOne", true, {e_game}, e_game, false, 2, 1},
    {"Credits", false, {e_game, e_credits}, e_credits, false, 1, 1},
    {"StateOutsideTheTable",
     false,
     {e_game, static_cast<GameState>(42)},
     static_cast<GameState>(42),
     false,
     1,
     0},
    {"QuitFromGame", false, {e_game, e_quitToDesktop}, e_quitToDesktop, false, 1, 1},
    {"QuitFromPause", false, {e_game, e_pause, e_quitToDesktop}, e_quitToDesktop, false, 1, 1},
};

void PrintTo(const SequenceCase& row, std::ostream* out)
{
    *out << row.title;
}

class GameStateSequence : public GameStateRun, public ::testing::WithParamInterface<SequenceCase>
{
};

TEST_P(GameStateSequence, EndsInStateWithGamesCounted)
{
    const SequenceCase& row = GetParam();
    Create({}, row.levelEditor);
    const std::vector<Snapshot> snapshots = Run(row.requests);

    ASSERT_GE(snapshots.size(), row.requests.size());
    // Result k belongs to request k + 1, so the last request is found at size - 1. If that request
    // was the quit, this is also the final snapshot.
    const Snapshot& result = snapshots[row.requests.size() - 1];
    EXPECT_EQ(result.state, row.state);
    EXPECT_EQ(result.paused, row.paused);
    EXPECT_EQ(result.newGames, row.newGames);
    EXPECT_EQ(result.destroyedGames, row.destroyedGames);

    // Quitting ends every game that was started and stops the loop in the frame it was asked.
    const Snapshot& last = snapshots.back();
    EXPECT_EQ(last.state, e_quitToDesktop);
    EXPECT_FALSE(last.paused);
    EXPECT_EQ(last.newGames, row.newGames);
    const bool quitLast = row.requests.back() == e_quitToDesktop;
    // The added quit raises the count by one even when no game is live: the ExitGame row goes from
    // 1 to 2 with a single game started.
    EXPECT_EQ(last.destroyedGames, row.destroyedGames + (quitLast ? 0 : 1));
    // One update per request, plus one for the frame that asks for the added quit.
    EXPECT_EQ(m_driver->updates, static_cast<int>(row.requests.size()) + (quitLast ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(Table, GameStateSequence, ::testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(GameStateRun, ExitResetsTheNextLevel)
{
    Create({"-nomenu", "-l", "Level2"});
    // Create had set the next level to Level2 from the -l switch, so finding LevelA afterwards
    // shows that leaving the game restored it.
    const std::vector<Snapshot> snapshots = Run({e_exitGame});
    EXPECT_EQ(snapshots[0].state, e_menu);
    EXPECT_EQ(m_settings->nextLevel, "LevelA");
}

TEST_F(GameStateRun, TwoRequestsInOneFrameApplyTheLast)
{
    Create({"-nomenu"});
    // The request is a single value and not a queue: e_pause overwrites e_playerLost before the
    // manager looks, so no game over is recorded. The driver counts an update before calling back,
    // so updates is 1 in the first frame.
    m_driver->onUpdate = [this](TestRoutine& driver)
    {
        if (driver.updates == 1)
        {
            m_settings->newState = e_playerLost;
            m_settings->newState = e_pause;
        }
        else if (driver.updates == 2)
        {
            EXPECT_EQ(GameStateManager::Get().GetState(), e_pause);
            EXPECT_TRUE(GameStateManager::Get().IsPaused());
            EXPECT_FALSE(GameStateManager::Get().IsGameOver());
            m_settings->newState = e_quitToDesktop;
        }
    };
    GameStateManager::Get().GameLoop();
    EXPECT_EQ(m_driver->updates, 2);
}

TEST_F(GameStateRun, GameTimeGrowsByTheClampedStepWhileUnpaused)
{
    // Added before Create. It belongs to the "Game" library, which stops while the game is paused,
    // unlike the driver's "Core".
    TestRoutine& play = Add("Play", false, "Game");
    Create({"-nomenu"});
    std::vector<float> times;
    std::vector<float> steps;
    m_driver->onUpdate = [&](TestRoutine& driver)
    {
        times.push_back(GameStateManager::Get().GetGameTime());
        steps.push_back(driver.lastDt);
        const int frame = driver.updates - 1;
        // The pause takes effect after frame 2 and the unpause after frame 4. Frames 3 and 4 are
        // therefore the paused ones, and game time moves again in frame 5.
        if (frame == 2)
            m_settings->newState = e_pause;
        if (frame == 4)
            m_settings->newState = e_unpause;
        if (frame == 5)
            m_settings->newState = e_quitToDesktop;
    };
    GameStateManager::Get().GameLoop();

    // The first frame measures nothing; every later one is 100 ms, held to 1/30 s.
    const float step = 0.033333335f;
    EXPECT_EQ(steps, (std::vector<float>{0.0f, step, step, step, step, step}));
    // The times are compared exactly, so the expected ones are built up by one float addition per
    // running frame.
    const float one = 0.0f + step;
    const float two = one + step;
    EXPECT_EQ(times, (std::vector<float>{0.0f, one, two, two, two, two + step}));
    // The pausable routine sits out the paused frames.
    EXPECT_EQ(play.updates, 4);
}

TEST_F(GameStateRun, ShortFramesAreNotStretched)
{
    Create({"-nomenu"});
    m_driver->onUpdate = [&](TestRoutine& driver)
    {
        // Replaces the fixture's 100 ms step from the first sleep on. A step of 20 ms is below the
        // 1/30 s limit and must reach the routines unchanged as 0.02.
        if (driver.updates == 1)
            Platform::SetSleep([](std::uint32_t) { s_now += 20; });
        if (driver.updates == 3)
            m_settings->newState = e_quitToDesktop;
    };
    GameStateManager::Get().GameLoop();
    EXPECT_EQ(m_driver->lastDt, 0.02f);
}

TEST_F(GameStateRun, WritesTheTimingReportAtExit)
{
    Create({"-nomenu"});
    m_driver->onUpdate = [&](TestRoutine& driver)
    {
        // The driver's third update takes 7 ms; its first sample was its start-up.
        if (driver.updates == 3)
            s_now += 7;
        if (driver.updates == 4)
            m_settings->newState = e_quitToDesktop;
    };
    GameStateManager::Get().GameLoop();

    const std::vector<std::string> lines = LogLines();
    // Four frames of 100 ms plus the 7 ms spent in the third update make 407. The last change of
    // state comes before the fourth sleep, hence 307 two lines above. The frame rate is 4 / 0.407,
    // or 9.83.
    const auto header = std::find(lines.begin(), lines.end(), "Total Timer: 407, Total frames: 4");
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(*(header - 1), "");
    EXPECT_EQ(*(header - 2), "ChangeState time: 307");
    ASSERT_GE(lines.end() - header, 4);
    EXPECT_EQ(header[1], "Avg FPS: 9.83");
    EXPECT_EQ(header[2], "Timer Info:");
    EXPECT_EQ(header[3], "\t\t\t\t\t\tName\tTotal\t\tLongest\t\tSamples\tPercent\tAvg");

    // One row per timer, in the timers' order, then the sum of the averages.
    const std::vector<Timer*>& timers = Timer::GetAllTimers();
    // Counted from the header: four lines up to the column titles, one row per timer, an empty
    // line and the total.
    ASSERT_EQ(lines.end() - header, static_cast<long>(4 + timers.size() + 2));
    std::vector<std::string> rows(header + 4, header + 4 + static_cast<long>(timers.size()));
    // Names are right-aligned in 30 columns, so Driver is preceded by 24 spaces.
    for (std::size_t i = 0; i < timers.size(); ++i)
        EXPECT_EQ(rows[i].substr(0, 30),
                  std::string(30 - std::min<std::size_t>(30, timers[i]->GetName().size()), ' ') +
                      timers[i]->GetName());
    // Five samples are the start-up and four updates, which makes the third update sample 4, shown
    // in brackets as the longest. The share is 7 / 407, or 1.720 percent, and the average 7 / 5,
    // or 1.40.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "                        Driver\t     7\t    7(    4)\t    5\t1.720\t1.40"),
              rows.end());
    // All four samples are zero. The first stays the longest, because an equal sample does not
    // replace it.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "                      ObjFlush\t     0\t    0(    1)\t    4\t0.000\t0.00"),
              rows.end());
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& row)
                           { return row.find("Dependency Graph\t") != std::string::npos; }),
              rows.end());
    // Must follow the report's own sum: a timer without samples counts as -1, which also avoids
    // dividing by zero.
    float sum = 0.0f;
    for (const Timer* timer : timers)
        sum += timer->GetSampleCnt()
                   ? static_cast<float>(timer->GetTotalTime()) / static_cast<float>(timer->GetSampleCnt())
                   : -1.0f;
    char total[64];
    std::snprintf(total, sizeof total, "Total Avg: %2.2fms", static_cast<double>(sum));
    EXPECT_EQ(lines.end()[-2], "");
    EXPECT_EQ(lines.end()[-1], total);
}

TEST_F(GameStateRun, ReportsZeroRatesWhenNoTimePassed)
{
    // The clock stands still, so the total time is 0. The frame rate and percentages would divide
    // by it and are expected as 0.00.
    Platform::SetSleep([](std::uint32_t) {});
    Create({"-nomenu"});
    m_driver->onUpdate = [&](TestRoutine&) { m_settings->newState = e_quitToDesktop; };
    GameStateManager::Get().GameLoop();

    const std::vector<std::string> lines = LogLines();
    const auto header = std::find(lines.begin(), lines.end(), "Total Timer: 0, Total frames: 1");
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(header[1], "Avg FPS: 0.00");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "                      ObjFlush\t     0\t    0(    1)\t    1\t0.000\t0.00"),
              lines.end());
}

// Hears of every entity with a Transform and notes whether a game was ending when one went.
class EntityListener : public TestRoutine
{
public:
    EntityListener() : TestRoutine("Listener", false, "Game") { Reads(e_ctTransform); }
    void OnEntityDestroyed(Entity* entity) override
    {
        // The base class records the entity in destroyed, which the tests compare with created.
        TestRoutine::OnEntityDestroyed(entity);
        whileGameEnds += GameStateManager::Get().IsGameBeingDestroyed() ? 1 : 0;
    }
    int whileGameEnds = 0;
};

class GameStateLevel : public GameStateRun
{
protected:
    void SetUp() override
    {
        GameStateRun::SetUp();
        // Replaces the empty LevelA written by the base SetUp, so it has to come after it. The
        // Transform is what makes the listener hear of the entity.
        m_dir.Write("Levels/LevelA.level", "[Marker_1]\n"
                                           "type = Entity\n"
                                           "Components = Transform\n"
                                           "[Transform_1]\n"
                                           "type = Transform\n");
    }
    // Built with the fixture, so it exists before Create loads a level. It outlives TearDown,
    // which can still announce the end of entities.
    EntityListener m_listener;
};

TEST_F(GameStateLevel, GameEndsWithEveryEntityAnnouncedAndReleased)
{
    Create({"-nomenu"});
    // With -nomenu the game starts inside Create, so the level's entity is already there before
    // the loop runs.
    ASSERT_EQ(m_listener.created.size(), 1u);
    // Noted while the entity is alive; after the run its pointer may only be compared, not
    // followed.
    const unsigned id = m_listener.created[0]->GetId();
    Run({e_exitGame});
    EXPECT_EQ(m_listener.destroyed, m_listener.created);
    EXPECT_EQ(m_listener.whileGameEnds, 1);
    EXPECT_TRUE(m_design->GetAllEntities().empty());
    EXPECT_EQ(GameObj::LookUpGameObj(id), nullptr);
    // The flag is up only while the game is being ended and must be down again afterwards.
    EXPECT_FALSE(GameStateManager::Get().IsGameBeingDestroyed());
}

TEST_F(GameStateLevel, NewGameFromPauseReplacesTheLevelsEntities)
{
    Create({"-nomenu"});
    // Asking for e_game while paused ends the first game and starts a second, and the quit added
    // by Run ends that one.
    Run({e_pause, e_game});
    // The first game's entity went before the level was read again; the quit took the second.
    ASSERT_EQ(m_listener.created.size(), 2u);
    ASSERT_EQ(m_listener.destroyed.size(), 2u);
    EXPECT_EQ(m_listener.destroyed[0], m_listener.created[0]);
    EXPECT_EQ(m_listener.whileGameEnds, 2);
}

TEST_F(GameStateLevel, NewGameEndsEntitiesMadeOutsideAGame)
{
    // Without -nomenu the manager starts at the splash screen, so no level has been loaded yet.
    Create({});
    EntityDef* definition = m_design->CreateEntityDef();
    m_driver->onUpdate = [&](TestRoutine& driver)
    {
        if (driver.updates == 1)
            m_settings->newState = e_menu;
        if (driver.updates == 2)
        {
            // Cloned while the menu is up, so this entity belongs to no game. Starting one must
            // still remove it before the level's own entity is counted.
            EXPECT_NE(m_design->CloneEntity(definition), nullptr);
            m_settings->newState = e_game;
        }
        if (driver.updates == 3)
        {
            // Only the level's entity is left.
            EXPECT_EQ(m_design->GetAllEntities().size(), 1u);
            m_settings->newState = e_quitToDesktop;
        }
    };
    GameStateManager::Get().GameLoop();
    // The clone and the level's entity. The first goes when the new game starts, the second at the
    // quit, and both must be announced.
    ASSERT_EQ(m_listener.created.size(), 2u);
    EXPECT_EQ(m_listener.destroyed, m_listener.created);
}
} // namespace
