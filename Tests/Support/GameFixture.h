#pragma once
// A game over a test design in a scratch folder: the core log open, a Design loaded from the
// test's design text, and the game-state manager created over the gameplay and physics routines
// (or those of the libraries a test names), run frame by frame on a fixed clock. Header only; the program links Core.

#include "Base/Platform.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/GameStateManager.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"
#include "Tests/Support/CoreFixtures.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Testing
{
/// The routines of the loaded libraries, in load order, taken before any test could destroy the
/// manager that holds them.
inline const std::vector<Routine*>& LoadedRoutines()
{
    static const std::vector<Routine*> routines = RoutineManager::Get().GetRoutines();
    return routines;
}

/// The loaded routine of that name, as its class; null when there is none.
template <class R> R* FindRoutine(const std::string& name)
{
    for (Routine* routine : LoadedRoutines())
        if (routine->GetName() == name)
            return static_cast<R*>(routine);
    return nullptr;
}

/// A prototype's block and one block per component, holding the given entries ("key = value"
/// lines) of that component.
inline std::string Prototype(const std::string& name, const std::vector<std::string>& components,
                             const std::map<std::string, std::string>& values = {})
{
    std::string text = "[" + name + "]\ntype = Entity\nComponents = ";
    for (std::size_t i = 0; i < components.size(); ++i)
        text += (i ? "," : "") + components[i];
    text += "\n";
    for (const std::string& component : components)
    {
        text += "[" + component + "_" + name + "]\ntype = " + component + "\n";
        if (const auto it = values.find(component); it != values.end())
            text += it->second + "\n";
    }
    return text;
}

// The clock and the core log are set up first, as the core starts before the other libraries.
class GameFixture : public CheckedTest
{
protected:
    void SetUp() override
    {
        Platform::SetClock([]() -> std::uint32_t { return 1000; });
        Platform::SetSleep([](std::uint32_t) {});
        m_log = std::make_unique<CoreLog>();
    }

    /// Writes the design and the levels, loads the design and creates the manager with the
    /// arguments (after the program name). A level named by "-l" must have been written first.
    /// Unless every library's are asked for, only the routines of m_libraries run: the window
    /// library's would overwrite the input that the tests give. A test's own "Scripts/Vector.lua"
    /// is kept.
    void StartGame(const std::string& design, const std::vector<std::string>& arguments = {},
                   bool everyLibrary = false)
    {
        const std::vector<Routine*>& routines = LoadedRoutines();
        RoutineManager::Get();
        RoutineManager::Destroy();
        for (Routine* routine : routines)
        {
            const std::string library = routine->GetLibraryName();
            if (everyLibrary ||
                std::find(m_libraries.begin(), m_libraries.end(), library) != m_libraries.end())
                RoutineManager::Get().RegisterRoutine(routine);
        }

        m_dir.Write("Levels/design.txt", design);
        if (!std::filesystem::exists(m_dir.Path() / "Scripts/Vector.lua"))
            m_dir.Write("Scripts/Vector.lua", "");
        std::filesystem::create_directories(m_dir.Path() / "Scripts/BehaviorTrees");
        m_dir.Write("Levels/LevelA.level", "");
        m_design = std::make_unique<Design>();
        ASSERT_TRUE(m_design->LoadDesign());
        RoutineManager::SetWorkerThreadCountOverride(1);
        m_arguments = arguments;
        m_arguments.insert(m_arguments.begin(), "game");
        for (std::string& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        ASSERT_NE(GameStateManager::Create(static_cast<int>(m_arguments.size()), m_argv.data(), false),
                  nullptr);
    }

    void TearDown() override
    {
        EndGame();
        RoutineManager::SetWorkerThreadCountOverride(0);
        m_log.reset();
        Platform::SetSleep(nullptr);
        Platform::SetClock(nullptr);
        CheckedTest::TearDown();
    }

    /// Ends the game: every entity announced gone while the routines still run, then the manager
    /// (and with it the routines' application) and the Design. Nothing without a game.
    void EndGame()
    {
        if (!m_design)
            return;
        DestroyLiveEntities(*m_design);
        GameStateManager::Destroy();
        m_design.reset();
    }

    /// One frame of every routine, the entity queues drained, then the end-of-frame release.
    void Frame(float dt = 1.0f / 60.0f)
    {
        RoutineManager::Get().Update(dt);
        ReleaseFlaggedGameObjs();
    }

    /// How often the text occurs in the core log so far.
    int LogCount(const std::string& text) const { return m_log->Count(m_dir, text); }

    Design& D() { return *m_design; }
    template <class C> C* Singleton() { return m_design->GetSingletonEntity()->GetComponent<C>(); }

    ScratchDir m_dir;
    std::unique_ptr<CoreLog> m_log;
    std::unique_ptr<Design> m_design;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    /// The libraries whose routines StartGame runs.
    std::vector<std::string> m_libraries{"Game", "Physics"};
};
} // namespace Testing
