// The animation routine's frame for 100 entities of a 60-joint model playing a 2 s clip of 20 keys
// per joint, against a plain glm loop doing the same work on the same clip: advancing the time,
// walking the key numbers, interpolating the keys (slerp and mix), composing the local matrices
// with glm::translate * glm::mat4_cast * glm::scale, chaining them to the parents and multiplying
// in the offsets. Both report the time per entity and per joint; the routine's run also reports the
// ratio of the two times per frame (routine / plain loop).

#include "Base/Platform.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/GameStateManager.h"
#include "Core/RoutineManager.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/AnimationRoutine.h"
#include "Meshvault/BinFileDeseralizer.h"
#include "Meshvault/Model.h"
#include "Meshvault/Skeleton.h"
#include "Tools/ModelWriter/Shapes.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

namespace
{
// PlainFrame indexes the skeleton and the clip up to kJoints without a check, so the model has to
// be built with this same count.
constexpr int kEntities = 100;
constexpr int kJoints = 60;
constexpr float kFrame = 1.0f / 60.0f;

/// A game with the routines of the linked libraries and 100 announced entities of the model.
class AnimatedScene
{
public:
    // The order matters: the working folder changes before the relative paths are written, and the
    // model is registered under the name the design's prototype uses before any entity is cloned.
    AnimatedScene()
        : m_previous(std::filesystem::current_path()),
          m_folder(std::filesystem::temp_directory_path() /
                   ("pt-animation-bench-" + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(m_folder / "Levels");
        std::filesystem::current_path(m_folder);
        std::ofstream("Levels/design.txt")
            << "[FIGURE]\ntype = Entity\nComponents = Transform,Render,AnimationComponent\n\n"
               "[Transform_FIGURE]\ntype = Transform\n\n[Render_FIGURE]\ntype = Render\nprototype = "
               "Figure,scene,none\n\n"
               "[AnimationComponent_FIGURE]\ntype = AnimationComponent\n";
        std::ofstream("Levels/LevelA.level");

        BinFileDeseralizer file(
            "Figure.bin",
            ModelWriter::EncodeModel(ModelWriter::LimbModel(
                kJoints, 0.05f, 0.02f, {ModelWriter::Bend(kJoints, 0.05f, {1, 0, 0}, 30.0f, 2.0f, 20)})));
        m_model = Model::Load(file);
        ResourceManager::Get().RegisterResource(m_model, "Figure");

        // Replaces the platform's sleep with one that returns at once, so no wait enters the timed
        // frames.
        Platform::SetSleep([](std::uint32_t) {});
        m_design = std::make_unique<Design>();
        m_design->LoadDesign();
        // Set before the game state manager is created, so that it is in force from the start.
        RoutineManager::SetWorkerThreadCountOverride(1);
        char program[] = "bench";
        char* argv[] = {program, nullptr};
        GameStateManager::Create(1, argv, false);
        for (::Routine* routine : RoutineManager::Get().GetRoutines())
            if (routine->GetName() == "AnimationRoutine")
                m_routine = static_cast<AnimationRoutine*>(routine);

        // Entities start at different times of the clip, so their key walks differ.
        for (int i = 0; i < kEntities; ++i)
            m_entities.push_back(m_design->CloneEntity("FIGURE"));
        // An update of no time runs between cloning and setting the start times, so the routines
        // meet the new entities before their playback positions are chosen.
        RoutineManager::Get().Update(0.0f);
        for (int i = 0; i < kEntities; ++i)
            m_entities[i]->GetComponent<AnimationComponent>()->currentTime = StartTime(i);
    }

    // Entities go first and the resources last, because the entities use the model. The old
    // working folder is restored before the scratch folder is removed, and the error_code overload
    // keeps a failed removal from throwing out of a destructor.
    ~AnimatedScene()
    {
        while (!m_design->GetAllEntities().empty())
            m_design->MarkEntityDestroy(m_design->GetAllEntities().begin()->second);
        GameStateManager::Destroy();
        ReleaseFlaggedGameObjs();
        m_design.reset();
        SceneRenderer::Get().Release();
        ResourceManager::Get().ReleaseAll();
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The last entity, number 99, starts at 1.881 s, still inside the 2 s clip. Both benchmarks
    // use these times, so their key walks begin alike.
    static float StartTime(int entity) { return 0.019f * static_cast<float>(entity); }

    AnimationRoutine& Animation() { return *m_routine; }
    const Model& GetModel() const { return *m_model; }
    const AnimationComponent& First() const
    {
        return *m_entities.front()->GetComponent<AnimationComponent>();
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    Model* m_model = nullptr;
    std::unique_ptr<Design> m_design;
    AnimationRoutine* m_routine = nullptr;
    std::vector<Entity*> m_entities;
};

// Built on the first call and shared by both benchmarks, which call it before their timing starts,
// so the setup isn't measured.
AnimatedScene& Scene()
{
    static AnimatedScene scene;
    return scene;
}

/// One entity's playback in the plain loop.
struct PlainEntity
{
    float time = 0.0f;
    // The key number of each joint is kept between frames, so a walk usually moves no more than a
    // key instead of searching the list.
    std::vector<int> keys = std::vector<int>(kJoints, 0);
    std::vector<glm::mat4> matrices = std::vector<glm::mat4>(kJoints);
};

// Works out each joint's pose in two passes, first chaining the local matrices, then applying the
// offsets. Every joint's key list needs at least one key, because keys[k] is read unconditionally.
void PlainFrame(std::vector<PlainEntity>& entities, const AnimationData& clip,
                const std::vector<Joint>& joints)
{
    const std::vector<std::vector<BonePose>>& lists = *clip.GetBonePoseSets();
    for (PlainEntity& entity : entities)
    {
        entity.time += kFrame;
        if (entity.time > clip.duration)
        {
            // Playback restarts at zero and drops the overshoot: 2.01 s becomes 0, not 0.01. A
            // time equal to the duration still plays.
            entity.time = 0.0f;
            std::fill(entity.keys.begin(), entity.keys.end(), 0);
        }
        for (int j = 0; j < kJoints; ++j)
        {
            const std::vector<BonePose>& keys = lists[j];
            int& k = entity.keys[j];
            // Stops at the key whose successor is not yet passed: with keys at 0, 0.1 and 0.2 and
            // time 0.15, k goes from 0 to 1. At exactly 0.1 it stays at 0 and the blend factor is
            // 1. The second loop walks back if the time lies before key k.
            while (k < static_cast<int>(keys.size()) - 1 && entity.time > keys[k + 1].time)
                ++k;
            while (k > 0 && entity.time < keys[k].time)
                --k;

            const BonePose& a = keys[k];
            glm::quat rotation = a.rotation;
            glm::vec3 translation = a.translation, scale = a.scale;
            // On the last key, or before the first, there is no pair to blend between and key a is
            // used as it is.
            if (k + 1 < static_cast<int>(keys.size()) && entity.time >= a.time)
            {
                const BonePose& b = keys[k + 1];
                // Key times must rise, or this divides by zero. With keys at 0.1 and 0.2, time
                // 0.15 gives 0.5.
                const float f = (entity.time - a.time) / (b.time - a.time);
                rotation = glm::slerp(a.rotation, b.rotation, f);
                translation = glm::mix(a.translation, b.translation, f);
                scale = glm::mix(a.scale, b.scale, f);
            }
            // Read from the right: a point is scaled, then rotated, then moved.
            const glm::mat4 local = glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation) *
                                    glm::scale(glm::mat4(1.0f), scale);
            const int parent = joints[j].parentIndex;
            // Parents must come before their children in the joint list; otherwise this would read
            // the parent's matrix from the previous frame.
            entity.matrices[j] = parent < 0 ? local : entity.matrices[parent] * local;
        }
        // A separate pass, because children chain to the parent's matrix without its offset;
        // multiplying it in earlier would pass it down the limb.
        for (int j = 0; j < kJoints; ++j)
            entity.matrices[j] = entity.matrices[j] * joints[j].offset;
    }
}

void PerEntityAndJoint(benchmark::State& state)
{
    using benchmark::Counter;
    // The rate counts entities over all iterations per second, and inverting it gives time per
    // entity. A frame of 50 microseconds reports 0.5 microseconds per entity and, over 6,000
    // joints, about 8.3 nanoseconds per joint.
    state.counters["per_entity"] = Counter(kEntities, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_joint"] =
        Counter(kEntities * kJoints, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

// Written by PlainGlmLoop and read by AnimationRoutineUpdate; zero means that the plain loop
// hasn't run, and no ratio is reported.
double s_plainMicroseconds = 0.0;

// Times the whole loop with its own clock and returns microseconds per frame, a number the other
// benchmark can use for the ratio.
template <class Frame> double TimePerFrame(benchmark::State& state, Frame&& frame)
{
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - begin;
    PerEntityAndJoint(state);
    return elapsed.count() / static_cast<double>(state.iterations());
}

void PlainGlmLoop(benchmark::State& state)
{
    const AnimationDataSet& dataSet = *Scene().GetModel().GetAnimationDataSet();
    const AnimationData& clip = *dataSet.GetAnimationMap()[0];
    // Fresh entities on each call, so a repeated run starts from the same times with every key
    // number at zero. The routine's entities live in the shared scene and carry on from where they
    // were.
    std::vector<PlainEntity> entities(kEntities);
    for (int i = 0; i < kEntities; ++i)
        entities[i].time = AnimatedScene::StartTime(i);
    s_plainMicroseconds = TimePerFrame(state,
                                       [&]
                                       {
                                           PlainFrame(entities, clip, dataSet.GetSkeleton().GetJoints());
                                           // Lets the matrices' address escape, so the compiler
                                           // can't discard the computation as unused.
                                           benchmark::DoNotOptimize(entities.front().matrices.data());
                                       });
}

void AnimationRoutineUpdate(benchmark::State& state)
{
    AnimatedScene& scene = Scene();
    const double perFrame = TimePerFrame(state,
                                         [&]
                                         {
                                             scene.Animation().Update(kFrame);
                                             benchmark::DoNotOptimize(scene.First().jointMatrices.data());
                                         });
    if (s_plainMicroseconds > 0.0)
        state.counters["ratio"] = perFrame / s_plainMicroseconds;
}

// Registered first so that its time is known when the routine's run computes the ratio.
BENCHMARK(PlainGlmLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimationRoutineUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
