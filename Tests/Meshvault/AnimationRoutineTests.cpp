// The animation routine in a game started over a design of animated prototypes: set-up and
// release of the skinning uniform, and the timeline of clips, blends and restarts frame by frame.

#include "Graphics/Render.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Uniform.h"
#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/AnimationRoutine.h"
#include "Tests/Graphics/DrawnGameTest.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

namespace
{
constexpr float kQuarterTurn = 90.0f;

/// Clips of the limb: 0 lasts 1 s and bends joint 1 about x; 1 lasts 0.5 s and holds a quarter
/// turn; 2 has no key for joint 1.
std::vector<ModelWriter::Clip> LimbClips()
{
    // Clearing the keys leaves joint 1 listed in the clip with an empty key list, so the joint
    // count still matches the skeleton and only the keys are absent.
    ModelWriter::Clip empty = ModelWriter::Pose(2, 1.0f, {});
    empty.keys[1].clear();
    return {ModelWriter::Bend(2, 1.0f, {1, 0, 0}, kQuarterTurn, 1.0f, 5),
            ModelWriter::Pose(
                2, 1.0f,
                {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(kQuarterTurn), glm::vec3(1, 0, 0))},
                0.5f),
            empty};
}

/// A renderable object that is no model.
class Plain : public RenderableObject
{
public:
    Plain() : RenderableObject(true) {}
};

class AnimationRoutineTest : public Testing::DrawnGameTest
{
protected:
    // Registers the three models before Start, so the definitions find them by name. They cover
    // the paths of the routine's set-up: a skinned limb, a renderable that is no model, and a
    // model without a skeleton. release() hands each loaded model to the resource manager, which
    // deletes it.
    void SetUp() override
    {
        DrawnGameTest::SetUp();
        ResourceManager::Get().RegisterResource(
            Testing::LoadModel(ModelWriter::EncodeModel(Testing::TwoSegmentLimb(LimbClips()))).release(),
            "Limb");
        ResourceManager::Get().RegisterResource(new Plain(), "Plain");
        ModelWriter::ModelFile box;
        box.mesh = ModelWriter::Box(glm::vec3(1.0f));
        ResourceManager::Get().RegisterResource(Testing::LoadModel(ModelWriter::EncodeModel(box)).release(),
                                                "Box");
        Start(Prototype("LIMB", "Limb", "AnimationComponent") +
              Prototype("PLAIN", "Plain", "AnimationComponent") +
              Prototype("STATUE", "Box", "AnimationComponent"));
        m_routine = FindRoutine<AnimationRoutine>("AnimationRoutine");
        // A fatal failure here also skips the test's body, so the tests can use m_routine without
        // checking it.
        ASSERT_NE(m_routine, nullptr);
    }

    /// A clone of the prototype, announced and set up.
    Entity* Announced(const std::string& prototype)
    {
        // The clone is set up during the next frame. A frame of length 0 does that without moving
        // the clip, so each test starts at time 0.
        Entity* entity = D().CloneEntity(prototype);
        Frame(0.0f);
        return entity;
    }

    static AnimationComponent& AnimationOf(Entity* entity)
    {
        return *entity->GetComponent<AnimationComponent>();
    }
    static Render& RenderOf(Entity* entity) { return *entity->GetComponent<Render>(); }

    AnimationRoutine* m_routine = nullptr;
};

TEST_F(AnimationRoutineTest, DeclaresItsAccessAndSetsUpAnUniformOverTheEntitysMatrices)
{
    const std::vector<CommponentEntry>& entries = m_routine->GetComponentAccessInfo();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[AnimationRoutine::e_animationEntry].type, GetComponentType("AnimationComponent"));
    EXPECT_EQ(entries[AnimationRoutine::e_animationEntry].accessFlags, e_caWrite);
    EXPECT_EQ(entries[AnimationRoutine::e_animationEntry].priority, Routine::kDefaultPriority);
    EXPECT_EQ(entries[AnimationRoutine::e_renderEntry].type, GetComponentType("Render"));
    EXPECT_EQ(entries[AnimationRoutine::e_renderEntry].priority, 3);
    EXPECT_EQ(m_routine->GetLibraryName(), std::string("Meshvault"));
    EXPECT_FALSE(m_routine->IsMainThread());
    const std::vector<Routine*>& order = RoutineManager::Get().GetRoutines();
    const auto position = [&](const std::string& name)
    {
        // Gives the routine's place in the list, or the list's size if no routine has that name,
        // so a missing AnimationRoutine fails the comparison below.
        return std::find_if(order.begin(), order.end(),
                            [&](const Routine* r) { return r->GetName() == name; }) -
               order.begin();
    };
    EXPECT_LT(position("AnimationRoutine"), position("PresentRoutine"))
        << "the matrices are written before they are drawn";

    Entity* limb = Announced("LIMB");
    AnimationComponent& animation = AnimationOf(limb);
    ASSERT_NE(animation.animationDataSet, nullptr);
    ASSERT_EQ(animation.animations.size(), 3u);
    for (const Animation& state : animation.animations)
        EXPECT_EQ(state.currentJointPoseFrame, (std::vector<int>{0, 0}));
    // The state points at the clip held by the data set and does not own it, so the data set has
    // to outlive the component's use of it.
    EXPECT_EQ(animation.animations[1].animationData, animation.animationDataSet->GetAnimationMap()[1].get());
    ASSERT_EQ(animation.jointMatrices.size(), 2u);

    const Uniform* uniform = RenderOf(limb).skinningUniform;
    ASSERT_NE(uniform, nullptr);
    EXPECT_EQ(uniform->GetName(), "skinningMatrices");
    EXPECT_EQ(uniform->GetCount(), 2);
    EXPECT_EQ(uniform->GetType(), e_uniformMat4);
    // The uniform holds the address of the component's own matrices. New values written in place
    // need no further hand-over, but resizing the vector after set-up could leave the uniform with
    // a dangling pointer.
    EXPECT_EQ(uniform->GetData(), animation.jointMatrices.data());
    EXPECT_EQ(uniform->GetShader(), RenderOf(limb).renderPrototype->GetShader());
}

TEST_F(AnimationRoutineTest, WritesTheSkinningMatricesOfTheCurrentClip)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    // Clip 1 holds the same pose for its whole length, so the expected matrix does not depend on
    // the exact time reached.
    animation.currentAnimation = 1;
    Frame(0.1f);

    // Joint 1 stands at z = 1, turned a quarter about x; its offset takes the rest position away.
    const glm::mat4 bend = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 1)) *
                           glm::mat4_cast(glm::angleAxis(glm::radians(kQuarterTurn), glm::vec3(1, 0, 0))) *
                           glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -1));
    // Joint 0 does not turn, so its matrix must be exactly the identity. For joint 1 take the
    // point (0, 0, 2): the offset moves it to (0, 0, 1), the quarter turn to (0, -1, 0), and the
    // joint's place to (0, -1, 1). The sine and cosine round, so that matrix is compared with a
    // tolerance.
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
    // Each 0.025 s adds 0.25 to the factor, so a full blend takes 0.1 s. The fourth frame brings
    // the factor to 1 but not past it, so the clip's time still stands at 0.
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.025f);
        EXPECT_EQ(animation.currentTime, 0.0f) << "frame " << frame;
        EXPECT_FLOAT_EQ(animation.blendFactor, 0.25f * static_cast<float>(frame));
    }
    // The fifth step would make the factor 1.25. It is held at 1, and this same frame already
    // moves the time on by its full 0.025 s.
    Frame(0.025f);
    EXPECT_FLOAT_EQ(animation.currentTime, 0.025f);
    EXPECT_EQ(animation.blendFactor, 1.0f);
}

TEST_F(AnimationRoutineTest, AClipWrapsOnlyOnceItsTimePassesItsEnd)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    // 0.25 has an exact binary form, so four frames add up to exactly 1, the clip's length, and
    // the test can compare without a tolerance. Reaching the end does not wrap the clip.
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.25f);
    EXPECT_EQ(animation.currentTime, 1.0f);
    EXPECT_FALSE(animation.animationFullyPlayed);
    // The five keys are numbered 0 to 4, and the index names the key at the start of the current
    // interval. At the last key's time the pose still comes from the interval between keys 3 and
    // 4.
    EXPECT_EQ(animation.animations[0].currentJointPoseFrame[1], 3) << "at the last key's time, before it";
    Frame(0.25f);
    // The step to 1.25 passes the end. The time goes back to 0 and the 0.25 s of overshoot is
    // dropped. The key indices go back as well, or the next pass would begin from the last
    // interval.
    EXPECT_EQ(animation.currentTime, 0.0f);
    EXPECT_TRUE(animation.animationFullyPlayed);
    EXPECT_EQ(animation.animations[0].currentJointPoseFrame, (std::vector<int>{0, 0}));
}

TEST_F(AnimationRoutineTest, APlayOnceClipRestsUntilRestarted)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    animation.playOnlyOnce = true;
    // The same five steps as in the wrapping test: four reach the end and the fifth passes it,
    // which sets the flag that holds a play-once clip.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.25f);
    ASSERT_TRUE(animation.animationFullyPlayed);
    const std::vector<glm::mat4> rest = animation.jointMatrices;
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(animation.currentTime, 0.0f);
    EXPECT_EQ(animation.jointMatrices, rest) << "the pose at time 0 stays";

    // One frame has to do three things: take back the request, clear the played flag that was
    // holding the clip, and advance from 0 by the full step. The time is therefore 0.25 and not 0
    // afterwards.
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
    // 100 frames of 0.25 s make 25 s, many times the clip's length, but the step is scaled by the
    // speed and stays 0. The end is never passed, so even a play-once clip is not marked as
    // played.
    for (int frame = 0; frame < 100; ++frame)
        Frame(0.25f);
    EXPECT_EQ(animation.currentTime, 0.0f);
    EXPECT_FALSE(animation.animationFullyPlayed);
}

TEST_F(AnimationRoutineTest, AClipThatCannotBePlayedLeavesTheEntityAlone)
{
    AnimationComponent& animation = AnimationOf(Announced("LIMB"));
    // Runs a playable clip first, so the matrices hold a computed pose that the cases below must
    // leave untouched.
    Frame(0.1f);
    const std::vector<glm::mat4> last = animation.jointMatrices;
    struct Case
    {
        const char* what;
        int current;
        int previous;
    };
    // The limb has clips 0 to 2, so 3 is the first number past the end. The cases with a previous
    // clip of -1 test the current clip alone; those with current clip 0, which is playable, test
    // the previous one.
    for (const Case& c :
         {Case{"no clip", -1, -1}, Case{"a clip number past the clips", 3, -1},
          Case{"a negative clip number", -2, -1}, Case{"a previous clip past the clips", 0, 9},
          Case{"a clip with an empty key list", 2, -1}, Case{"blending from it", 0, 2}})
    {
        animation.currentAnimation = c.current;
        animation.previousAnimation = c.previous;
        // Puts the factor back to the start of a blend, so that the previous clip matters in each
        // case. The time is not reset between cases, hence the value saved before each frame.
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
    // Set-up has already run inside Announced, so the failed check on the model has been recorded
    // by now and can be claimed as expected.
    EXPECT_TRUE(Expect("model != nullptr"));
    EXPECT_EQ(RenderOf(plain).skinningUniform, nullptr);
    EXPECT_EQ(AnimationOf(plain).animationDataSet, nullptr);
    // Has no check after it: a later frame must simply cope with an entity whose animation data
    // set is null.
    Frame(0.1f);
}

TEST_F(AnimationRoutineTest, AModelWithoutSkeletonIsReportedOnceAndNotAnimated)
{
    std::vector<Entity*> statues;
    const std::string reports = Testing::Reports(
        [&]
        {
            // Both clones are made and set up inside the captured call. Two entities over two
            // frames would show a report that repeats for each entity or each frame.
            statues = {D().CloneEntity("STATUE"), D().CloneEntity("STATUE")};
            Frame(0.0f);
            Frame(0.1f);
        });
    const std::string report = "AnimationRoutine: the model \"Box\" has no skeleton";
    EXPECT_NE(reports.find(report), std::string::npos) << reports;
    EXPECT_EQ(reports.find(report), reports.rfind(report)) << "once per model";
    for (Entity* statue : statues)
    {
        EXPECT_EQ(RenderOf(statue).skinningUniform, nullptr);
        EXPECT_EQ(AnimationOf(statue).animationDataSet, nullptr);
    }
}

TEST_F(AnimationRoutineTest, ACopyGetsItsOwnUniformAndItsDestructionLeavesTheSourcesAlone)
{
    Entity* source = Announced("LIMB");
    const Uniform* sourceUniform = RenderOf(source).skinningUniform;
    ASSERT_NE(sourceUniform, nullptr);

    Entity* copy = D().CopyEntity(source);
    ASSERT_NE(copy, nullptr);
    // Copying a component copies the pointer, so for now two entities refer to one uniform. Set-up
    // must replace the copy's pointer without deleting the old uniform, which still belongs to the
    // source.
    EXPECT_EQ(RenderOf(copy).skinningUniform, sourceUniform)
        << "a Render copy shares the uniform until set-up";
    Frame(0.0f);
    const Uniform* copyUniform = RenderOf(copy).skinningUniform;
    ASSERT_NE(copyUniform, nullptr);
    EXPECT_NE(copyUniform, sourceUniform);
    // The new uniform must read the copy's own matrices; pointing at the source's would draw both
    // entities in one pose.
    EXPECT_EQ(copyUniform->GetData(), AnimationOf(copy).jointMatrices.data());

    D().MarkEntityDestroy(copy);
    // The mark takes effect during this frame, where the copy's release may delete only the
    // uniform made for it.
    Frame(0.1f);
    EXPECT_EQ(RenderOf(source).skinningUniform, sourceUniform);
    EXPECT_EQ(sourceUniform->GetData(), AnimationOf(source).jointMatrices.data())
        << "still alive: the sanitizer checks";
    // Only the source is left in the routine; the three definitions are not counted among its
    // entities.
    EXPECT_EQ(m_routine->GetEntityCount(), 1u);
}
} // namespace
