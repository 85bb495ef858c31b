// The present routine's work before the first frame, without a GL context: the camera in the
// camera singleton, and every entity definition's Render given the prototype of its model.

#include "Graphics/CameraComponent.h"
#include "Graphics/PresentRoutine.h"
#include "Graphics/Render.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/SceneRenderer.h"
#include "Tests/Graphics/DrawnGameTest.h"
#include "Tests/Support/Reports.h"

namespace
{
class PresentRoutineTest : public Testing::DrawnGameTest
{
protected:
    // The model is registered before any test calls Start, because the definitions look up their
    // models by name while the game starts.
    void SetUp() override
    {
        DrawnGameTest::SetUp();
        m_box = new RenderableObject(true);
        ResourceManager::Get().RegisterResource(m_box, "Box");
    }

    // Dereferences the lookup at once, so a test may call it only after Start.
    static PresentRoutine& Present() { return *FindRoutine<PresentRoutine>("PresentRoutine"); }
    static const Render& RenderOf(const Entity* entity) { return *entity->GetComponent<Render>(); }

    // Kept for comparing pointers only; the resource manager owns the object once it is
    // registered.
    RenderableObject* m_box = nullptr;
};

TEST_F(PresentRoutineTest, GivesEachDefinitionThePrototypeOfItsModelBeforeAnyEntityExists)
{
    const std::string reports = Testing::Reports(
        [&]
        {
            // CRATE and BARREL name the same registered model, so they should share one prototype.
            // GHOST and SHADE name the same unregistered one, so two failed lookups should still
            // give one report. BLANK has a Render that names no model.
            Start(Prototype("CRATE", "Box") + Prototype("BARREL", "Box") + Prototype("GHOST", "Nothing") +
                  Prototype("SHADE", "Nothing") + Prototype("BLANK", "{}"));
        });

    const RenderPrototype* crate = RenderOf(D().GetEntityDef("CRATE")).renderPrototype;
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetRenderableObject(), m_box);
    EXPECT_EQ(crate->GetShader(), SceneRenderer::Get().GetShader(false))
        << "no bone attributes: the static variant";
    EXPECT_EQ(RenderOf(D().GetEntityDef("BARREL")).renderPrototype, crate)
        << "one prototype per model and shader";
    EXPECT_EQ(RenderOf(D().GetEntityDef("GHOST")).renderPrototype, nullptr);
    EXPECT_EQ(RenderOf(D().GetEntityDef("BLANK")).renderPrototype, nullptr);

    const std::string unknown = "Graphics: no model named \"Nothing\"";
    EXPECT_NE(reports.find(unknown), std::string::npos) << reports;
    // Searching from the front and from the back finds the same position only if the text occurs
    // once. The check before it rules out that both are npos.
    EXPECT_EQ(reports.find(unknown), reports.rfind(unknown)) << "once per name";
    EXPECT_EQ(reports.find("named \"\""), std::string::npos) << "a Render without model name is no error";

    Entity* clone = D().CloneEntity("CRATE");
    EXPECT_EQ(RenderOf(clone).renderPrototype, crate) << "a clone carries its definition's prototype";
    // Entities join and leave the routine while a frame runs, so each count is read after a Frame
    // and not straight after the clone or the destroy mark.
    Frame(0.01f);
    EXPECT_EQ(Present().GetEntityCount(), 1u) << "announced, to be drawn";
    D().MarkEntityDestroy(clone);
    Frame(0.01f);
    EXPECT_EQ(Present().GetEntityCount(), 0u);
}

TEST_F(PresentRoutineTest, PutsTheCameraIntoTheCameraSingletonAndReadsWhatItDraws)
{
    Start("");
    const auto* camera = D().GetSingletonEntity()->GetComponent<CameraComponent>();
    // Compares addresses: the component must point at the renderer's own camera, so that moving it
    // through the singleton moves the view that is drawn. A copy would fail.
    EXPECT_EQ(camera->camera, &SceneRenderer::Get().GetCamera());

    const Routine* present = &Present();
    EXPECT_TRUE(present->IsMainThread());
    std::vector<std::pair<ComponentType, int>> declared;
    for (const CommponentEntry& entry : present->GetComponentAccessInfo())
        declared.emplace_back(entry.type, entry.accessFlags);
    // Vectors compare element by element, so this pins the order of the declared components as
    // well as their flags.
    EXPECT_EQ(declared,
              (std::vector<std::pair<ComponentType, int>>{{GetComponentType("AnimationComponent"), 5},
                                                          {GetComponentType("Transform"), 1},
                                                          {GetComponentType("Render"), 1}}));
    // The camera entry may stand anywhere among the singleton entries, but its flags must match
    // exactly; an additional flag such as write access would not count.
    bool readsCamera = false;
    for (const CommponentEntry& entry : present->GetSingletonAccessInfo())
        readsCamera |= entry.type == GetComponentType("CameraComponent") &&
                       entry.accessFlags == (e_caRead | e_caOptional);
    EXPECT_TRUE(readsCamera);
}
} // namespace
