#pragma once

#include "Base/Platform.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"
#include "Tests/Support/TestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Testing
{
// A routine whose declarations, thread and library a test chooses, and that counts what the
// scheduler calls on it. Update may run on a worker thread; everything else on the main thread.
class TestRoutine : public Routine
{
public:
    explicit TestRoutine(std::string name, bool mainThread = false, const char* library = "Game")
        : Routine(-1, mainThread), m_name(std::move(name)), m_library(library)
    {
    }

    /// Declares an ordinary component type at the next entry index.
    TestRoutine& Declare(ComponentType type, int accessFlags, int priority = -1)
    {
        m_componentEntries.resize(m_componentEntries.size() + 1);
        RegisterComponent(type, static_cast<int>(m_componentEntries.size()) - 1, accessFlags, priority);
        return *this;
    }
    TestRoutine& Reads(ComponentType type, int priority = -1) { return Declare(type, e_caRead, priority); }
    TestRoutine& Writes(ComponentType type, int priority = -1) { return Declare(type, e_caWrite, priority); }
    TestRoutine& DeclareSingleton(ComponentType type, int accessFlags, int priority = -1)
    {
        m_singletonEntries.resize(m_singletonEntries.size() + 1);
        RegisterSingletonComponent(type, static_cast<int>(m_singletonEntries.size()) - 1, accessFlags,
                                   priority);
        return *this;
    }

    std::string GetName() const override { return m_name; }
    const char* GetLibraryName() const override { return m_library; }
    void Update(float dt) override
    {
        ++updates;
        lastDt = dt;
        if (onUpdate)
            onUpdate(*this);
    }

    void OnEntityCreated(Entity* entity) override { created.push_back(entity); }
    void OnEntityDestroyed(Entity* entity) override { destroyed.push_back(entity); }
    void OnSingletonEntityCreated(Entity* singleton) override
    {
        singletons.push_back(singleton);
        if (calls)
            calls->push_back(m_name + ":Singleton");
    }

    using Routine::GetComponent;

    /// Runs inside Update, on whichever thread runs the routine.
    std::function<void(TestRoutine&)> onUpdate;
    int updates = 0;
    float lastDt = -1.0f;
    std::vector<Entity*> created;
    std::vector<Entity*> destroyed;
    std::vector<Entity*> singletons;
    int initApp = 0;
    int destroyApp = 0;
    int newGame = 0;
    int destroyGame = 0;
    /// Where the lifecycle calls record their order; shared by the routines of a test.
    std::vector<std::string>* calls = nullptr;

protected:
    void OnInitAppPrivate() override { Record(initApp, "InitApp"); }
    void OnDestroyAppPrivate() override { Record(destroyApp, "DestroyApp"); }
    void OnNewGamePrivate() override { Record(newGame, "NewGame"); }
    void OnDestroyGamePrivate() override { Record(destroyGame, "DestroyGame"); }

private:
    void Record(int& count, const char* what)
    {
        ++count;
        if (calls)
            calls->push_back(m_name + ":" + what);
    }

    std::string m_name;
    const char* m_library;
};

/// A fresh manager in a scratch folder (where "Log_Core.txt" goes) with a clock that stands
/// still, so timer figures in the log are 0. Owns the routines and outlives the manager with them.
class RoutineTest : public CheckedTest
{
protected:
    void SetUp() override
    {
        Platform::SetClock([]() -> std::uint32_t { return 0; });
        s_paused = false;
        RoutineManager::SetLinks(PausableLinks());
        RoutineManager::Get();
    }
    void TearDown() override
    {
        RoutineManager::Destroy();
        m_routines.clear();
        RoutineManager::SetLinks({});
        RoutineManager::SetWorkerThreadCountOverride(0);
        Platform::SetClock(nullptr);
        CheckedTest::TearDown();
    }

    TestRoutine& Add(const std::string& name, bool mainThread = false, const char* library = "Game")
    {
        m_routines.push_back(std::make_unique<TestRoutine>(name, mainThread, library));
        return *m_routines.back();
    }
    RoutineManager& Manager() { return RoutineManager::Get(); }
    /// Links whose paused flag is s_paused, and nothing else.
    static RoutineManagerLinks PausableLinks()
    {
        RoutineManagerLinks links;
        links.isPaused = [](const GameStateManager*) { return s_paused; };
        return links;
    }
    /// The node built for a routine.
    static const RoutineNode& NodeOf(const Routine& routine)
    {
        const RoutineNode* nodes = RoutineManager::GetRoutineNodes();
        for (int i = 0; i < RoutineManager::GetRoutineNodeCount(); ++i)
        {
            if (nodes[i].routine == &routine)
                return nodes[i];
        }
        ADD_FAILURE() << "no node for " << routine.GetName();
        return nodes[0];
    }
    /// Whether the graph makes `later` wait for `earlier` directly.
    static bool Requires(const Routine& later, const Routine& earlier)
    {
        return NodeOf(later).requirements.test(NodeOf(earlier).index);
    }
    /// The names of nodes, in list order.
    static std::vector<std::string> Names(const std::vector<RoutineNode*>& nodes)
    {
        std::vector<std::string> names;
        for (const RoutineNode* node : nodes)
            names.push_back(node->routine->GetName());
        return names;
    }
    /// The names of the manager's routines, in list order.
    std::vector<std::string> RoutineNames()
    {
        std::vector<std::string> names;
        for (const Routine* routine : Manager().GetRoutines())
            names.push_back(routine->GetName());
        return names;
    }

    /// The game's paused flag as the scheduler sees it.
    static inline bool s_paused = false;
    ScratchDir m_dir;
    /// Where the routines that a test points at it record their lifecycle calls.
    std::vector<std::string> m_calls;
    std::vector<std::unique_ptr<TestRoutine>> m_routines;
};
} // namespace Testing
