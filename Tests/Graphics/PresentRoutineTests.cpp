// The present routine's work before the first frame, without a GL context: the camera in the
// camera singleton, and every entity definition's Render given the prototype of its model.

#include "Base/Platform.h"
#include "Core/GameStateManager.h"
#include "Graphics/CameraComponent.h"
#include "Graphics/PresentRoutine.h"
#include "Graphics/Render.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Tests/Core/DesignTestSupport.h"
#include "Tests/Support/Reports.h"

namespace
{
std::string Drawn(const std::string& name, const std::string& model)
{
    return "[" + name + "]\ntype = Entity\nComponents = Transform,Render\n\n[Transform_" + name +
           "]\ntype = Transform\n\n[Render_" + name + "]\ntype = Render\nprototype = " + model + ",scene,none\n\n";
}

class PresentRoutineTest : public Testing::CheckedTest
{
protected:
    void SetUp() override
    {
        Platform::SetClock([]() -> std::uint32_t { return 1000; });
        Platform::SetSleep([](std::uint32_t) {});
        Testing::RegisterMissingComponentTypes();
        m_log = Log::CreateLog("Log_Core.txt");
        SetCoreLog(m_log);
        Base::SetAssertLog(m_log);
        m_box = new RenderableObject(true);
        ResourceManager::Get().RegisterResource(m_box, "Box");
    }
    void TearDown() override
    {
        GameStateManager::Destroy();
        m_design.reset();
        SceneRenderer::Get().Release();
        ResourceManager::Get().ReleaseAll();
        Base::SetAssertLog(nullptr);
        SetCoreLog(nullptr);
        Log::DestroyLog(m_log);
        Platform::SetSleep(nullptr);
        Platform::SetClock(nullptr);
        CheckedTest::TearDown();
    }

    /// Loads the design and starts the game: the routines hear of the Singleton and start.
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

    Design& D() { return *m_design; }
    static PresentRoutine& Present()
    {
        for (Routine* routine : RoutineManager::Get().GetRoutines())
            if (routine->GetName() == "PresentRoutine")
                return *static_cast<PresentRoutine*>(routine);
        throw std::logic_error("no PresentRoutine");
    }
    static const Render& RenderOf(const Entity* entity) { return *entity->GetComponent<Render>(); }

    Testing::ScratchDir m_dir;
    Log* m_log = nullptr;
    std::unique_ptr<Design> m_design;
    RenderableObject* m_box = nullptr;
};

TEST_F(PresentRoutineTest, GivesEachDefinitionThePrototypeOfItsModelBeforeAnyEntityExists)
{
    const std::string reports = Testing::Reports(
        [&]
        {
            Start(Drawn("CRATE", "Box") + Drawn("BARREL", "Box") + Drawn("GHOST", "Nothing") + Drawn("SHADE", "Nothing") +
                  Drawn("BLANK", "{}"));
        });

    const RenderPrototype* crate = RenderOf(D().GetEntityDef("CRATE")).renderPrototype;
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetRenderableObject(), m_box);
    EXPECT_EQ(crate->GetShader(), SceneRenderer::Get().GetShader(false)) << "no bone attributes: the static variant";
    EXPECT_EQ(RenderOf(D().GetEntityDef("BARREL")).renderPrototype, crate) << "one prototype per model and shader";
    EXPECT_EQ(RenderOf(D().GetEntityDef("GHOST")).renderPrototype, nullptr);
    EXPECT_EQ(RenderOf(D().GetEntityDef("BLANK")).renderPrototype, nullptr);

    const std::string unknown = "Graphics: no model named \"Nothing\"";
    EXPECT_NE(reports.find(unknown), std::string::npos) << reports;
    EXPECT_EQ(reports.find(unknown), reports.rfind(unknown)) << "once per name";
    EXPECT_EQ(reports.find("named \"\""), std::string::npos) << "a Render without model name is no error";

    Entity* clone = D().CloneEntity("CRATE");
    EXPECT_EQ(RenderOf(clone).renderPrototype, crate) << "a clone carries its definition's prototype";
    RoutineManager::Get().Update(0.01f);
    EXPECT_EQ(Present().GetEntityCount(), 1u) << "announced, to be drawn";
    D().MarkEntityDestroy(clone);
    ReleaseFlaggedGameObjs();
    EXPECT_EQ(Present().GetEntityCount(), 0u);
}

TEST_F(PresentRoutineTest, PutsTheCameraIntoTheCameraSingletonAndReadsWhatItDraws)
{
    Start("");
    const auto* camera = D().GetSingletonEntity()->GetComponent<CameraComponent>();
    EXPECT_EQ(camera->camera, &SceneRenderer::Get().GetCamera());

    const Routine* present = &Present();
    EXPECT_TRUE(present->IsMainThread());
    std::vector<std::pair<ComponentType, int>> declared;
    for (const CommponentEntry& entry : present->GetComponentAccessInfo())
        declared.emplace_back(entry.type, entry.accessFlags);
    EXPECT_EQ(declared, (std::vector<std::pair<ComponentType, int>>{{GetComponentType("AnimationComponent"), 5},
                                                                     {GetComponentType("Transform"), 1},
                                                                     {GetComponentType("Render"), 1}}));
    bool readsCamera = false;
    for (const CommponentEntry& entry : present->GetSingletonAccessInfo())
        readsCamera |= entry.type == GetComponentType("CameraComponent") && entry.accessFlags == (e_caRead | e_caOptional);
    EXPECT_TRUE(readsCamera);
}
} // namespace
