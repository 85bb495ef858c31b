#pragma once

#include "Core/CoreAPI.h"
#include "Core/GameSettings.h"

#include <string>
#include <vector>

class RoutineManager;

/// One switch of the command line.
struct CmdLineEntry
{
    /// The switch without its leading '-'.
    std::string name;
    /// The word that followed the switch; empty when none did.
    std::string value;
};

// The program's run: the command line, the game state and its changes, the start and end of
// games, and the main loop with its timing report. Main thread only; routines read the accessors
// during a frame from any thread, as the members change only between frames.
class CORE_API GameStateManager
{
public:
    /// Makes the one manager, parses the command line, starts the scheduler and applies the
    /// first state.
    static GameStateManager* Create(int argc, char** argv, bool levelEditor);
    /// Destroys the manager and the scheduler with it; nothing happens without a manager.
    static void Destroy();
    /// The manager between Create and Destroy.
    static GameStateManager& Get() { return *s_stateManager; }

    /// Runs frames until the state e_quitToDesktop, then writes the timing report to the core log.
    void GameLoop();

    GameState GetState() const { return m_state; }
    /// The state that routines ask for; it becomes current at the end of the frame.
    GameState GetStateNew() const { return m_settings->newState; }
    bool IsPaused() const { return m_paused; }
    bool IsGameOver() const { return m_gameOver; }
    bool IsGameBeingDestroyed() const { return m_gameBeingDestroyed; }
    bool IsLevelEditor() const { return m_levelEditor; }
    /// Seconds of unpaused play since the game started.
    float GetGameTime() const { return m_gameTime; }

    /// Whether a switch of exactly that name was given.
    bool IsCmdLineEntryPresent(const std::string& name) const;
    /// The value of the first switch of that name; false when there is none.
    bool GetCmdLineEntryValue(const std::string& name, std::string& value) const;
    /// Every switch, in command-line order.
    const std::vector<CmdLineEntry>& GetCmdLineEntries() const { return m_cmdLineEntries; }

    /// The one line naming the switches the game reads; shown on standard error for a switch it
    /// does not know or a word before any switch, and by --help.
    static const char* GetUsage();
    /// Whether an argument after the program's name is "--help".
    static bool IsHelpRequest(int argc, char** argv);

    /// The one manager; null outside Create and Destroy.
    static GameStateManager* s_stateManager;

    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

private:
    explicit GameStateManager(bool levelEditor = false);
    ~GameStateManager();

    void Initialize(int argc, char** argv);
    void ParseCmdLineEntries(int argc, char** argv);
    /// Enters the requested state and does what entering it means.
    void ChangeState();
    void NewGame();
    void DestroyGame();
    void WriteTimingReport(unsigned start, int frames) const;

    RoutineManager* m_routineManager = nullptr;
    GameState m_state = e_splashscreen;
    /// Where a pause, a restart or the end of a game returns to.
    GameState m_savedState = e_splashscreen;
    bool m_levelEditor = false;
    /// The GameSettings component of the Singleton entity.
    GameSettings* m_settings = nullptr;
    /// The clock at the previous frame, in milliseconds.
    unsigned m_lastTick = 0;
    /// False ends the main loop.
    bool m_running = true;
    bool m_paused = false;
    bool m_gameOver = false;
    /// True only while DestroyGame runs.
    bool m_gameBeingDestroyed = false;
    std::vector<CmdLineEntry> m_cmdLineEntries;
    float m_gameTime = 0.0f;
    /// A game was started and not yet destroyed.
    bool m_gameLive = false;
    /// Settings the manager made itself because the Singleton entity had none.
    GameSettings* m_ownSettings = nullptr;
};
