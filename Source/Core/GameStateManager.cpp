#include "Core/GameStateManager.h"

#include "Base/AssertHandler.h"
#include "Core/Core.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/Entity.h"
#include "Core/GameObj.h"
#include "Base/Log.h"
#include "Base/Platform.h"
#include "Core/RoutineManager.h"
#include "Base/Timer.h"

GameStateManager* GameStateManager::s_stateManager = nullptr;

namespace
{
/// The longest step a frame may advance the game: 1/30 s in single precision.
constexpr float kMaxFrameStep = 0.033333335f;

/// The switches the game reads.
constexpr const char* kKnownSwitches[] = {"nomenu", "l"};
constexpr const char* kUsage = "usage: Plyvane Tarnholt [-nomenu] [-l LEVEL]";

bool IsKnownSwitch(const std::string& name)
{
    for (const char* known : kKnownSwitches)
        if (name == known)
            return true;
    return false;
}

/// Restart and exit re-enter at most twice (restart, then exit to the menu), so a change settles
/// within a few passes; the bound only guards against a saved state that points back at itself.
constexpr int kMaxStatePasses = 4;

template <typename... Args> void WriteCoreLog(const char* format, Args... args)
{
    if (Log* log = GetCoreLog())
        log->Write(format, args...);
}

GameSettings* FindSettings()
{
    Design* design = Design::GetInstance();
    Entity* singleton = design ? design->GetSingletonEntity() : nullptr;
    return singleton ? singleton->GetComponent<GameSettings>() : nullptr;
}

bool DesignHoldsEntities()
{
    const Design* design = Design::GetInstance();
    return design && !design->GetAllEntities().empty();
}
} // namespace

GameStateManager::GameStateManager(bool levelEditor) : m_levelEditor(levelEditor) {}

GameStateManager::~GameStateManager()
{
    RoutineManager::Destroy();
    m_routineManager = nullptr;
    m_cmdLineEntries.clear();
    if (m_ownSettings)
        m_ownSettings->Release();
}

GameStateManager* GameStateManager::Create(int argc, char** argv, bool levelEditor)
{
    BASE_ASSERT(s_stateManager == nullptr);
    if (s_stateManager)
        return s_stateManager;
    s_stateManager = new GameStateManager(levelEditor);
    s_stateManager->Initialize(argc, argv);
    return s_stateManager;
}

void GameStateManager::Destroy()
{
    if (!s_stateManager)
        return;
    delete s_stateManager;
    s_stateManager = nullptr;

    RoutineManagerLinks links = RoutineManager::GetLinks();
    links.stateManager = nullptr;
    links.isPaused = nullptr;
    RoutineManager::SetLinks(links);
}

bool GameStateManager::IsCmdLineEntryPresent(const std::string& name) const
{
    for (const CmdLineEntry& entry : m_cmdLineEntries)
    {
        if (entry.name == name)
            return true;
    }
    return false;
}

bool GameStateManager::GetCmdLineEntryValue(const std::string& name, std::string& value) const
{
    for (const CmdLineEntry& entry : m_cmdLineEntries)
    {
        if (entry.name == name)
        {
            value = entry.value;
            return true;
        }
    }
    return false;
}

const char* GameStateManager::GetUsage()
{
    return kUsage;
}

bool GameStateManager::IsHelpRequest(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::string(argv[i]) == "--help")
            return true;
    return false;
}

void GameStateManager::ParseCmdLineEntries(int argc, char** argv)
{
    // A switch the game does not know, or a word before any switch, is kept as the text says,
    // and the user is shown once what the game reads.
    bool misused = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i] ? argv[i] : "";
        if (argument.empty())
            continue;
        if (argument[0] == '-')
        {
            m_cmdLineEntries.push_back({argument.substr(1), std::string()});
            misused = misused || !IsKnownSwitch(m_cmdLineEntries.back().name);
            continue;
        }

        // A word is the value of the switch before it; a later word replaces an earlier one.
        ASSERT_AT(i != 1, "!\"1st Cmd line arguments has no -\"", __FILE__, 118);
        misused = misused || m_cmdLineEntries.empty();
        if (!m_cmdLineEntries.empty())
            m_cmdLineEntries.back().value = argument;
    }
    if (misused)
        Base::ReportProblem(kUsage);
}

void GameStateManager::Initialize(int argc, char** argv)
{
    ParseCmdLineEntries(argc, argv);

    // Without the Singleton's settings no routine can ask for a state; the manager keeps its own
    // so that the loop still runs.
    m_settings = FindSettings();
    ASSERT_AT(m_settings != nullptr, "m_settings != nullptr", __FILE__, __LINE__);
    if (!m_settings)
        m_settings = m_ownSettings = GameSettings::Create();

    if (m_levelEditor)
    {
        m_state = m_settings->newState = e_levelEditor;
    }
    else if (IsCmdLineEntryPresent("nomenu"))
    {
        m_state = m_settings->newState = e_game;
        GetCmdLineEntryValue("l", m_settings->nextLevel);
    }

    // The scheduler reaches the manager through its links.
    RoutineManagerLinks links = RoutineManager::GetLinks();
    links.stateManager = []() { return GameStateManager::s_stateManager; };
    links.isPaused = [](const GameStateManager* manager) { return manager && manager->IsPaused(); };
    RoutineManager::SetLinks(links);

    m_routineManager = &RoutineManager::Get();
    if (!m_routineManager->Initialize())
    {
        // Routines that cannot be scheduled cannot run a frame: the loop ends at once.
        Base::ReportProblem("The game cannot start: its routines cannot be scheduled (see Log_Core.txt)");
        m_running = false;
        return;
    }
    ChangeState();
}

void GameStateManager::ChangeState()
{
    GameState old = m_state;
    for (int pass = 0; pass < kMaxStatePasses; ++pass)
    {
        m_state = m_settings->newState;
        switch (m_state)
        {
        case e_menu:
            DestroyGame();
            m_settings->nextLevel = "LevelA";
            return;
        case e_game:
        case e_levelEditor:
            // A game started from a live one (a pause, a game over, the editor) replaces it: the
            // level load rewinds the ids, so no entity may outlive the game before it.
            if (m_gameLive || DesignHoldsEntities())
                DestroyGame();
            m_paused = m_gameOver = false;
            NewGame();
            return;
        case e_restart:
        {
            const GameState target = (old == e_pause || m_gameOver) ? m_savedState : old;
            m_paused = m_gameOver = false;
            DestroyGame();
            m_settings->newState = target;
            old = e_restart;
            continue;
        }
        case e_pause:
            if (!m_paused && !m_gameOver)
            {
                m_savedState = old;
                m_paused = true;
            }
            return;
        case e_unpause:
            if (m_paused && !m_gameOver)
            {
                m_paused = false;
                m_state = m_settings->newState = m_savedState;
            }
            return;
        case e_playerLost:
        case e_playerWon:
            // A second game over keeps the state that a restart returns to.
            if (!m_gameOver)
                m_savedState = old;
            m_paused = m_gameOver = true;
            return;
        case e_exitGame:
            m_paused = false;
            m_settings->newState = e_menu;
            old = e_exitGame;
            continue;
        case e_quitToDesktop:
            m_running = m_paused = false;
            DestroyGame();
            return;
        case e_credits:
            DestroyGame();
            return;
        default:
            // The splash screen, the loading screen and values outside the states do nothing.
            return;
        }
    }
    ASSERT_AT(false, "!\"State change does not settle\"", __FILE__, __LINE__);
}

void GameStateManager::NewGame()
{
    m_gameTime = 0.0f;
    m_gameLive = true;
    // A level that cannot be read is reported by the load; the game starts without its entities.
    if (Design* design = Design::GetInstance())
        design->LoadLevel(m_settings->nextLevel);
    m_routineManager->OnNewGame();
}

void GameStateManager::DestroyGame()
{
    m_gameBeingDestroyed = true;

    // Every entity leaves the maps and is announced before any is released.
    if (Design* design = Design::GetInstance())
    {
        const Design::EntityMap& entities = design->GetAllEntities();
        while (!entities.empty())
        {
            const std::size_t before = entities.size();
            design->MarkEntityDestroy(entities.begin()->second);
            ASSERT_AT(entities.size() < before, "entities.size() < before", __FILE__, __LINE__);
            if (entities.size() >= before)
                break;
        }
    }
    ReleaseFlaggedGameObjs();
    m_routineManager->OnDestroyGame();
    // Objects that the routines let go of while the game ended.
    ReleaseFlaggedGameObjs();
    m_gameTime = 0.0f;
    m_gameLive = false;
    m_gameBeingDestroyed = false;
}

void GameStateManager::GameLoop()
{
    const unsigned start = timeGetTime();
    m_lastTick = start;
    int frames = 0;
    while (m_running)
    {
        ++frames;

        // Unsigned differences stay right across the clock's wrap.
        const unsigned now = timeGetTime();
        float dt = static_cast<float>(now - m_lastTick) / 1000.0f;
        m_lastTick = now;
        if (dt > kMaxFrameStep)
            dt = kMaxFrameStep;
        if (!m_paused)
            m_gameTime += dt;

        m_routineManager->Update(dt);

        g_objFlushTimer.Start();
        ReleaseFlaggedGameObjs();
        g_objFlushTimer.End();

        // The time a change takes is kept out of the next frame's step.
        if (m_state != m_settings->newState)
        {
            ChangeState();
            const unsigned tick = timeGetTime();
            WriteCoreLog("ChangeState time: %d", static_cast<int>(tick - start));
            m_lastTick = tick;
        }
        Sleep(1);
    }
    WriteTimingReport(start, frames);
}

void GameStateManager::WriteTimingReport(unsigned start, int frames) const
{
    Log* log = GetCoreLog();
    if (!log)
        return;

    // With no time elapsed the rates are reported as 0 instead of infinities.
    const unsigned elapsed = timeGetTime() - start;
    const float elapsedMs = static_cast<float>(elapsed);
    log->Write("%s", "");
    log->Write("Total Timer: %d, Total frames: %d", static_cast<int>(elapsed), frames);
    log->Write("Avg FPS: %.2f", elapsed ? static_cast<double>(frames / elapsedMs * 1000.0f) : 0.0);
    log->Write("Timer Info:");
    log->Write("\t\t\t\t\t\tName\tTotal\t\tLongest\t\tSamples\tPercent\tAvg");

    float averageSum = 0.0f;
    for (const Timer* timer : Timer::GetAllTimers())
    {
        const float total = static_cast<float>(timer->GetTotalTime());
        const float percent = elapsed ? total / elapsedMs * 100.0f : 0.0f;
        const float average =
            timer->GetSampleCnt() ? total / static_cast<float>(timer->GetSampleCnt()) : -1.0f;
        averageSum += average;
        log->Write("%30s\t%6d\t%5d(%5d)\t%5d\t%2.3f\t%2.2f", timer->GetName().c_str(),
                   static_cast<int>(timer->GetTotalTime()), static_cast<int>(timer->GetLongestSampleTime()),
                   static_cast<int>(timer->GetLongestSample()), static_cast<int>(timer->GetSampleCnt()),
                   static_cast<double>(percent), static_cast<double>(average));
    }
    log->Write("\nTotal Avg: %2.2fms\n", static_cast<double>(averageSum));
    log->Write();
}
