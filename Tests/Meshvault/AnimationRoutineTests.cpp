// The animation routine in a game started over a design of animated prototypes: set-up and
// release of the skinning uniform, and the timeline of clips, blends and restarts frame by frame.

#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/GameStateManager.h"
#include "Core/RoutineManager.h"
#include "Base/Platform.h"
#include "Graphics/Render.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Graphics/Uniform.h"
#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/AnimationRoutine.h"
#include "Tests/Core/DesignTestSupport.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

namespace
{
constexpr float kQuarterTurn = 90.0f;

/// Clips of the limb: 0 lasts 1 s and bends joint 1 about x; 1 lasts 0.5 s and holds a quarter
/// turn; 2 has no key for joint 1.
std::vector<ModelWriter::Clip> LimbClips()
{
    ModelWriter::Clip empty = ModelWriter::Pose(2, 1.0f, {});
    empty.keys[1].clear();
    return {ModelWriter::Bend(2, 1.0f, {1, 0, 0}, kQuarterTurn, 1.0f, 5),
            ModelWriter::Pose(2, 1.0f, {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(kQuarterTurn), glm::vec3(1, 0, 0))}, 0.5f),
            empty};
}

/// A renderable object that is no model.
class Plain : public RenderableObject
{
public:
    Plain() : RenderableObject(true) {}
};

/// An animated prototype drawing the model of that name.
std::string Prototype(const std::string& name, const std::string& model)
{
    return "[" + name + "]\ntype = Entity\nComponents = Transform,Render,AnimationComponent\n\n[Transform_" + name +
           "]\ntype = Transform\n\n[Render_" + name + "]\ntype = Render\nprototype = " + model +
           ",scene,none\n\n[AnimationComponent_" + name + "]\ntype = AnimationComponent\n\n";
}

class AnimationRoutineTest : public Testing::CheckedTest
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

        ResourceManager::Get().RegisterResource(
            Testing::LoadModel(ModelWriter::EncodeModel(Testing::TwoSegmentLimb(LimbClips()))).release(), "Limb");
        ResourceManager::Get().RegisterResource(new Plain(), "Plain");

        m_dir.Write("Levels/design.txt", Prototype("LIMB", "Limb") + Prototype("PLAIN", "Plain"));
        m_dir.Write("Levels/LevelA.level", "");
        m_design = std::make_unique<Design>();
        ASSERT_TRUE(m_design->LoadDesign());
        RoutineManager::SetWorkerThreadCountOverride(1);
        char program[] = "game";
        char* argv[] = {program, nullptr};
        GameStateManager::Create(1, argv, false);
        for (Routine* routine : RoutineManager::Get().GetRoutines())
            if (routine->GetName() == "AnimationRoutine")
                m_routine = static_cast<AnimationRoutine*>(routine);
        ASSERT_NE(m_routine, nullptr);
    }

    void TearDown() override
    {
        while (!m_design->GetAllEntities().empty())
            m_design->MarkEntityDestroy(m_design->GetAllEntities().begin()->second);
        GameStateManager::Destroy();
        ReleaseFlaggedGameObjs();
        m_design.reset();
        RoutineManager::SetWorkerThreadCountOverride(0);
        SceneRenderer::Get().Release();
        ResourceManager::Get().ReleaseAll();
        Base::SetAssertLog(nullptr);
        SetCoreLog(nullptr);
        Log::DestroyLog(m_log);
        Platform::SetSleep(nullptr);
        Platform::SetClock(nullptr);
        CheckedTest::TearDown();
    }

    void Frame(float dt)
    {
        RoutineManager::Get().Update(dt);
        ReleaseFlaggedGameObjs();
    }

    /// A clone of the prototype, announced and set up.
    Entity* Announced(const std::string& prototype)
    {
        Entity* entity = m_design->CloneEntity(prototype);
        Frame(0.0f);
        return entity;
    }

    static AnimationComponent& AnimationOf(Entity* entity) { return *entity->GetComponent<AnimationComponent>(); }
    static Render& RenderOf(Entity* entity) { return *entity->GetComponent<Render>(); }

    Testing::ScratchDir m_dir;
    Log* m_log = nullptr;
    std::unique_ptr<Design> m_design;
    AnimationRoutine* m_routine = nullptr;
};

TEST_F(AnimationRoutineTest, DeclaresItsAccessAndSetsUpAnUniformOverTheEntitysMatrices)
{
    const std::vector<CommponentEntry>& entries = m_routine->GetComponentAccessInfo();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[AnimationRoutine::e_animationEntry].type, GetComponentType("AnimationComponent"));
    EXPECT_EQ(entries[AnimationRoutine::e_animationEntry].accessFlags, e_caWrite);
    EXPECT_EQ(entries[AnimationRoutine::e_animationEntry].priority, Routine::DefaultPriority);
    EXPECT_EQ(entries[AnimationRoutine::e_renderEntry].type, GetComponentType("Render"));
    EXPECT_EQ(entries[AnimationRoutine::e_renderEntry].priority, 3);
    EXPECT_EQ(m_routine->GetLibraryName(), std::string("Meshvault"));
    EXPECT_FALSE(m_routine->IsMainThread());
    const std::vector<Routine*>& order = RoutineManager::Get().GetRoutines();
    const auto position = [&](const std::string& name)
    { return std::find_if(order.begin(), order.end(), [&](const Routine* r) { return r->GetName() == name; }) - order.begin(); };
    EXPECT_LT(position("AnimationRoutine"), position("PresentRoutine")) << "the matrices are written before they are drawn";

    Entity* limb = Announced("LIMB");
    AnimationComponent& animation = AnimationOf(limb);
    ASSERT_NE(animation.animationDataSet, nullptr);
    ASSERT_EQ(animation.animations.size(), 3u);
    for (const Animation& state : animation.animations)
        EXPECT_EQ(state.currentJointPoseFrame, (std::vector<int>{0, 0}));
    EXPECT_EQ(animation.animations[1].animationData, animation.animationDataSet->GetAnimationMap()[1].get());
    ASSERT_EQ(animation.jointMatrices.size(), 2u);

    const Uniform* uniform = RenderOf(limb).skinningUniform;
    ASSERT_NE(uniform, nullptr);
    EXPECT_EQ(uniform->GetName(), "skinningMatrices");
    EXPECT_EQ(uniform->GetCount(), 2);
    EXPECT_EQ(uniform->GetType(), e_uniformMat4);
    EXPECT_EQ(uniform->GetData(), animation.jointMatrices.data());
    EXPECT_EQ(uniform->GetShader(), RenderOf(limb).renderPrototype->GetShader());
}

TEST_F(AnimationRoutineTest, WritesTheSkinningMatricesOfTheCurrentClip)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    animation.currentAnimation = 1;
    Frame(0.1f);

    // Joint 1 stands at z = 1, turned a quarter about x; its offset takes the rest position away.
    const glm::mat4 bend = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 1)) *
                           glm::mat4_cast(glm::angleAxis(glm::radians(kQuarterTurn), glm::vec3(1, 0, 0))) *
                           glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -1));
    EXPECT_EQ(animation.jointMatrices[0], glm::mat4(1.0f));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(animation.jointMatrices[1][c][r], bend[c][r], 1e-6f);
}

TEST_F(AnimationRoutineTest, ABlendHoldsTheTimeUntilTheFactorPassesOne)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    animation.previousAnimation = 0;
    animation.currentAnimation = 1;
    animation.blendFactor = 0.0f;
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.025f);
        EXPECT_EQ(animation.currentTime, 0.0f) << "frame " << frame;
        EXPECT_FLOAT_EQ(animation.blendFactor, 0.25f * static_cast<float>(frame));
    }
    Frame(0.025f);
    EXPECT_FLOAT_EQ(animation.currentTime, 0.025f);
    EXPECT_EQ(animation.blendFactor, 1.0f);
}

TEST_F(AnimationRoutineTest, AClipWrapsOnlyOnceItsTimePassesItsEnd)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.25f);
    EXPECT_EQ(animation.currentTime, 1.0f);
    EXPECT_FALSE(animation.animationFullyPlayed);
    EXPECT_EQ(animation.animations[0].currentJointPoseFrame[1], 3) << "at the last key's time, before it";
    Frame(0.25f);
    EXPECT_EQ(animation.currentTime, 0.0f);
    EXPECT_TRUE(animation.animationFullyPlayed);
    EXPECT_EQ(animation.animations[0].currentJointPoseFrame, (std::vector<int>{0, 0}));
}

TEST_F(AnimationRoutineTest, APlayOnceClipRestsUntilRestarted)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    animation.playOnlyOnce = true;
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.25f);
    ASSERT_TRUE(animation.animationFullyPlayed);
    const std::vector<glm::mat4> rest = animation.jointMatrices;
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(animation.currentTime, 0.0f);
    EXPECT_EQ(animation.jointMatrices, rest) << "the pose at time 0 stays";

    animation.restartCurrentAnimation = true;
    Frame(0.25f);
    EXPECT_FALSE(animation.restartCurrentAnimation);
    EXPECT_FALSE(animation.animationFullyPlayed);
    EXPECT_EQ(animation.currentTime, 0.25f);
}

TEST_F(AnimationRoutineTest, ASpeedOfZeroNeverCompletes)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    animation.animationSpeed = 0.0f;
    animation.playOnlyOnce = true;
    for (int frame = 0; frame < 100; ++frame)
        Frame(0.25f);
    EXPECT_EQ(animation.currentTime, 0.0f);
    EXPECT_FALSE(animation.animationFullyPlayed);
}

TEST_F(AnimationRoutineTest, AClipThatCannotBePlayedLeavesTheEntityAlone)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    Frame(0.1f);
    const std::vector<glm::mat4> last = animation.jointMatrices;
    struct Case
    {
        const char* what;
        int current;
        int previous;
    };
    for (const Case& c : {Case{"no clip", -1, -1}, Case{"a clip number past the clips", 3, -1},
                          Case{"a negative clip number", -2, -1}, Case{"a previous clip past the clips", 0, 9},
                          Case{"a clip with an empty key list", 2, -1}, Case{"blending from it", 0, 2}})
    {
        animation.currentAnimation = c.current;
        animation.previousAnimation = c.previous;
        animation.blendFactor = 0.0f;
        const float time = animation.currentTime;
        Frame(0.1f);
        EXPECT_EQ(animation.currentTime, time) << c.what;
        EXPECT_EQ(animation.jointMatrices, last) << c.what;
    }
}

TEST_F(AnimationRoutineTest, ARenderableThatIsNoModelGetsNoUniform)
{
    Entity* plain = Announced("PLAIN");
    EXPECT_TRUE(Expect("model != nullptr"));
    EXPECT_EQ(RenderOf(plain).skinningUniform, nullptr);
    EXPECT_EQ(AnimationOf(plain).animationDataSet, nullptr);
    Frame(0.1f);
}

TEST_F(AnimationRoutineTest, ACopyGetsItsOwnUniformAndItsDestructionLeavesTheSourcesAlone)
{
    Entity* source = Announced("LIMB");
    const Uniform* sourceUniform = RenderOf(source).skinningUniform;
    ASSERT_NE(sourceUniform, nullptr);

    Entity* copy = m_design->CopyEntity(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RenderOf(copy).skinningUniform, sourceUniform) << "a Render copy shares the uniform until set-up";
    Frame(0.0f);
    const Uniform* copyUniform = RenderOf(copy).skinningUniform;
    ASSERT_NE(copyUniform, nullptr);
    EXPECT_NE(copyUniform, sourceUniform);
    EXPECT_EQ(copyUniform->GetData(), AnimationOf(copy).jointMatrices.data());

    m_design->MarkEntityDestroy(copy);
    Frame(0.1f);
    EXPECT_EQ(RenderOf(source).skinningUniform, sourceUniform);
    EXPECT_EQ(sourceUniform->GetData(), AnimationOf(source).jointMatrices.data()) << "still alive: the sanitizer checks";
    EXPECT_EQ(m_routine->GetEntityCount(), 1u);
}
} // namespace
