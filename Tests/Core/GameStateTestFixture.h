#pragma once

#include "Base/Platform.h"
#include "Core/Design.h"
#include "Core/GameSettings.h"
#include "Core/GameStateManager.h"
#include "Tests/Core/RoutineTestRoutine.h"
#include "Tests/Support/CoreFixtures.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Testing
{
// A game-state manager over a loaded Design, in a scratch folder with the core log open and an
// empty level for every name the tests use, driven by a fake clock that each frame's sleep moves
// on by kFrameMs. The routine "Driver" runs on the main thread outside the pausable libraries.
class GameStateTest : public CheckedTest
{
protected:
    static constexpr std::uint32_t kFrameMs = 100;

    void SetUp() override
    {
        s_now = 1000;
        Platform::SetClock([]() { return s_now; });
        Platform::SetSleep([](std::uint32_t) { s_now += kFrameMs; });
        RegisterMissingComponentTypes();
        m_log = std::make_unique<CoreLog>();

        m_dir.Write("Levels/design.txt", "");
        for (const char* level : {"LevelA", "Level2", "A", ""})
            m_dir.Write(std::string("Levels/") + level + ".level", "");
        m_design = std::make_unique<Design>();
        m_design->LoadDesign();
        m_settings = m_design->GetSingletonEntity()->GetComponent<GameSettings>();
        RoutineManager::SetWorkerThreadCountOverride(2);

        m_driver = std::make_unique<TestRoutine>("Driver", true, "Core");
    }

    void TearDown() override
    {
        DestroyLiveEntities(*m_design);
        GameStateManager::Destroy();
        m_routines.clear();
        m_driver.reset();
        m_design.reset();
        RoutineManager::SetWorkerThreadCountOverride(0);
        m_log.reset();
        Platform::SetSleep(nullptr);
        Platform::SetClock(nullptr);
        CheckedTest::TearDown();
    }

    /// A further routine; made before Create, as routines are made when their library loads.
    TestRoutine& Add(const std::string& name, bool mainThread, const char* library)
    {
        m_routines.push_back(std::make_unique<TestRoutine>(name, mainThread, library));
        return *m_routines.back();
    }

    /// Creates the manager with the program name and these arguments.
    GameStateManager& Create(std::vector<std::string> arguments, bool levelEditor = false)
    {
        m_arguments = std::move(arguments);
        m_arguments.insert(m_arguments.begin(), "game");
        m_argv.clear();
        for (std::string& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        return *GameStateManager::Create(static_cast<int>(m_arguments.size()), m_argv.data(), levelEditor);
    }

    /// The lines of the core log written so far.
    std::vector<std::string> LogLines()
    {
        m_log->Get()->Write();
        std::vector<std::string> lines;
        std::string text = m_dir.Read("Log_Core.txt");
        std::size_t begin = 0;
        for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
            lines.push_back(text.substr(begin, end - begin));
        return lines;
    }

    static inline std::uint32_t s_now = 0;
    ScratchDir m_dir;
    std::unique_ptr<CoreLog> m_log;
    std::unique_ptr<Design> m_design;
    GameSettings* m_settings = nullptr;
    std::unique_ptr<TestRoutine> m_driver;
    std::vector<std::unique_ptr<TestRoutine>> m_routines;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
};
} // namespace Testing
