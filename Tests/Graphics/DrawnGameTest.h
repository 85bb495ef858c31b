#pragma once
// A game started over a design of drawn prototypes, with the models the test registers: the
// routines of every library the test links hear of the Singleton and start, and frames run one by
// one. Nothing is drawn without a GL context, but prototypes, uniforms and records are made.

#include "Base/Platform.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/GameStateManager.h"
#include "Core/RoutineManager.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Tests/Support/CoreFixtures.h"

#include <memory>
#include <string>

namespace Testing
{
class DrawnGameTest : public CheckedTest
{
protected:
    void SetUp() override
    {
        Platform::SetClock([]() -> std::uint32_t { return 1000; });
        Platform::SetSleep([](std::uint32_t) {});
        RegisterMissingComponentTypes();
        m_log = std::make_unique<CoreLog>();
    }

    void TearDown() override
    {
        if (m_design)
            DestroyLiveEntities(*m_design);
        GameStateManager::Destroy();
        m_design.reset();
        SceneRenderer::Get().Release();
        ResourceManager::Get().ReleaseAll();
        m_log.reset();
        Platform::SetSleep(nullptr);
        Platform::SetClock(nullptr);
        CheckedTest::TearDown();
    }

    /// Loads the design (models registered before) and starts the game on one worker.
    void Start(const std::string& design)
    {
        m_dir.Write("Levels/design.txt", design);
        m_dir.Write("Levels/LevelA.level", "");
        m_design = std::make_unique<Design>();
        ASSERT_TRUE(m_design->LoadDesign());
        RoutineManager::SetWorkerThreadCountOverride(1);
        char program[] = "game";
        char* argv[] = {program, nullptr};
        GameStateManager::Create(1, argv, false);
        RoutineManager::SetWorkerThreadCountOverride(0);
    }

    /// One frame of every routine, then the frame's releases.
    void Frame(float dt)
    {
        RoutineManager::Get().Update(dt);
        ReleaseFlaggedGameObjs();
    }

    /// The routine of that name among those of the linked libraries; null without one.
    template <class R> static R* FindRoutine(const std::string& name)
    {
        for (Routine* routine : RoutineManager::Get().GetRoutines())
            if (routine->GetName() == name)
                return static_cast<R*>(routine);
        return nullptr;
    }

    /// A prototype of a Transform and a Render drawing the model, and the further components.
    static std::string Prototype(const std::string& name, const std::string& model, const std::string& more = "")
    {
        std::string text = "[" + name + "]\ntype = Entity\nComponents = Transform,Render" +
                           (more.empty() ? "" : "," + more) + "\n\n[Transform_" + name +
                           "]\ntype = Transform\n\n[Render_" + name + "]\ntype = Render\nprototype = " + model +
                           ",scene,none\n\n";
        if (!more.empty())
            text += "[" + more + "_" + name + "]\ntype = " + more + "\n\n";
        return text;
    }

    Design& D() { return *m_design; }

    ScratchDir m_dir;
    std::unique_ptr<CoreLog> m_log;
    std::unique_ptr<Design> m_design;
};
} // namespace Testing
