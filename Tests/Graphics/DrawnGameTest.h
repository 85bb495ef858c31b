#pragma once
// A game started over a design of drawn prototypes, with the models the test registers: the
// routines of every library the test links hear of the Singleton and start, and frames run one by
// one. Nothing is drawn without a GL context, but prototypes, uniforms and records are made.

#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Tests/Support/GameFixture.h"

#include <string>

namespace Testing
{
class DrawnGameTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        RegisterMissingComponentTypes();
    }

    void TearDown() override
    {
        EndGame();
        SceneRenderer::Get().Release();
        ResourceManager::Get().ReleaseAll();
        GameFixture::TearDown();
    }

    /// Loads the design (models registered before) and starts the game on one worker, with the
    /// routines of every linked library.
    void Start(const std::string& design) { StartGame(design, {}, true); }

    /// The routine of that name among those of the linked libraries; null without one.
    template <class R> static R* FindRoutine(const std::string& name)
    {
        return Testing::FindRoutine<R>(name);
    }

    /// A prototype of a Transform and a Render drawing the model, and the further components.
    static std::string Prototype(const std::string& name, const std::string& model,
                                 const std::string& more = "")
    {
        std::string text = "[" + name + "]\ntype = Entity\nComponents = Transform,Render" +
                           (more.empty() ? "" : "," + more) + "\n\n[Transform_" + name +
                           "]\ntype = Transform\n\n[Render_" + name +
                           "]\ntype = Render\nprototype = " + model + ",scene,none\n\n";
        if (!more.empty())
            text += "[" + more + "_" + name + "]\ntype = " + more + "\n\n";
        return text;
    }
};
} // namespace Testing
