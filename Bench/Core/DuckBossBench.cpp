// 100 duck bosses in their third stage ticking a sweep of small waves and the two slams' fans at
// 60 Hz, every wave destroyed at the end of its frame as the main loop would: the clones per second
// that come through the leaves, against cloning and destroying the same wave prototype by hand in
// the same run.

#include "Bench/Core/TreeBenchScene.h"
#include "Core/Components.h"
#include "Core/TreeAgents.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kDuckCount = 100;
constexpr float kDt = 1.0f / 60.0f;
/// Waves of one run: the sweep's 17 and the fans' 5 and 4.
constexpr int kWavesPerRun = 26;

// The waves carry what the game's carry: a shape, a physics entity, a translator and a hit.
const char* const kDesign = "[DUCK_BOSS_STAGE2_WAVE]\ntype = Entity\n"
                            "Components = Transform,Collider,FtEntity,TranslatorComponent,Explode\n"
                            "[Transform_DUCK_BOSS_STAGE2_WAVE]\ntype = Transform\n"
                            "[Collider_DUCK_BOSS_STAGE2_WAVE]\ntype = Collider\n"
                            "[FtEntity_DUCK_BOSS_STAGE2_WAVE]\ntype = FtEntity\n"
                            "[TranslatorComponent_DUCK_BOSS_STAGE2_WAVE]\ntype = TranslatorComponent\n"
                            "[Explode_DUCK_BOSS_STAGE2_WAVE]\ntype = Explode\n"
                            "[DUCK_BOSS_STAGE3_WAVE]\ntype = Entity\n"
                            "Components = Transform,Collider,FtEntity,TranslatorComponent,Explode\n"
                            "[Transform_DUCK_BOSS_STAGE3_WAVE]\ntype = Transform\n"
                            "[Collider_DUCK_BOSS_STAGE3_WAVE]\ntype = Collider\n"
                            "[FtEntity_DUCK_BOSS_STAGE3_WAVE]\ntype = FtEntity\n"
                            "[TranslatorComponent_DUCK_BOSS_STAGE3_WAVE]\ntype = TranslatorComponent\n"
                            "[Explode_DUCK_BOSS_STAGE3_WAVE]\ntype = Explode\n"
                            "[DUCK]\ntype = Entity\nComponents = Transform,AudioComponent\n"
                            "[Transform_DUCK]\ntype = Transform\n"
                            "[AudioComponent_DUCK]\ntype = AudioComponent\n";

const char* const kTrees = "function Create()\n"
                           "  BeginBT('Waves') AddCompositeNode('Sequence')\n"
                           "  AddLeafNode('DuckBossStage3SmallWaveA') AddLeafNode('DuckBossStage3SlamA')\n"
                           "  AddLeafNode('DuckBossStage3SlamB')\n"
                           "  EndNode() EndBT()\n"
                           "end\n";

// 100 ducks in a scene whose stand-in declares what the wave leaves reach, as the boss routine
// does.
class Pond
{
public:
    Pond()
        : m_scene(kDesign, kTrees,
                  {{e_ctTransform, e_caRead, -1}, {e_ctAudioComponent, e_caWrite | e_caOptional, 2}}, "Waves")
    {
        for (int i = 0; i < kDuckCount; ++i)
            m_ducks.push_back(m_scene.D().CloneEntity("DUCK"));
        Created().clear();
    }
    Pond(const Pond&) = delete;
    Pond& operator=(const Pond&) = delete;

    bool Ready(benchmark::State& state) const { return m_scene.Ready(state); }

    /// Destroys what the frame cloned, as the end of a frame would; the number of clones.
    std::size_t DestroyClones()
    {
        std::list<unsigned>& queue = Created();
        const std::size_t clones = queue.size();
        for (const unsigned id : queue)
            D().MarkEntityDestroy(id);
        ReleaseFlaggedGameObjs();
        queue.clear();
        return clones;
    }
    /// The end of a frame of the ducks: their waves destroyed and their calls heard.
    std::size_t EndFrame()
    {
        for (Entity* duck : m_ducks)
            duck->GetComponent<AudioComponent>()->sfxQueue.clear();
        return DestroyClones();
    }

    Design& D() { return m_scene.D(); }
    /// The ids cloned since the last end of a frame.
    std::list<unsigned>& Created()
    {
        return D().GetSingletonEntity()->GetComponent<CreateEntity>()->entityIds;
    }
    const std::vector<Entity*>& Ducks() const { return m_ducks; }
    Routine& BossRoutine() { return m_scene.StandInRoutine(); }
    BT::Node& Tree() const { return m_scene.Tree(); }

private:
    TreeBenchScene m_scene;
    std::vector<Entity*> m_ducks;
};

/// Whether one duck's run spawns its waves and ends.
bool OneRunSpawnsItsWaves(Pond& pond, BT::Node& root)
{
    Blackboard blackboard;
    blackboard.routine = &pond.BossRoutine();
    blackboard.owner = pond.Ducks()[0];
    BT::Behavior behavior;
    TreeAgents::Start(behavior, &blackboard, root);
    std::size_t clones = 0;
    BT::Status status = BT::BH_RUNNING;
    for (int tick = 0; tick < 1000 && status == BT::BH_RUNNING; ++tick)
    {
        status = TreeAgents::Tick(behavior, root, kDt);
        clones += pond.EndFrame();
    }
    behavior.Terminate();
    return status == BT::BH_SUCCESS && clones == kWavesPerRun;
}

void BM_DuckWavesThroughTheLeaves(benchmark::State& state)
{
    Pond pond;
    if (!pond.Ready(state))
        return;
    BT::Node& root = pond.Tree();
    if (!OneRunSpawnsItsWaves(pond, root))
    {
        state.SkipWithError("a run does not spawn its 26 waves");
        return;
    }
    std::vector<std::unique_ptr<Blackboard>> blackboards;
    std::vector<std::unique_ptr<BT::Behavior>> behaviors;
    for (Entity* duck : pond.Ducks())
    {
        blackboards.push_back(std::make_unique<Blackboard>());
        blackboards.back()->routine = &pond.BossRoutine();
        blackboards.back()->owner = duck;
        behaviors.push_back(std::make_unique<BT::Behavior>());
        TreeAgents::Start(*behaviors.back(), blackboards.back().get(), root);
    }

    // One frame: every duck's tree ticked, then the frame's waves gone
    std::size_t clones = 0;
    for (auto _ : state)
    {
        for (const std::unique_ptr<BT::Behavior>& behavior : behaviors)
            TreeAgents::Tick(*behavior, root, kDt);
        clones += pond.EndFrame();
    }
    state.counters["ducks"] = kDuckCount;
    state.counters["clones per frame"] =
        benchmark::Counter(static_cast<double>(clones) / static_cast<double>(state.iterations()));
    state.counters["clones"] = benchmark::Counter(static_cast<double>(clones), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<int64_t>(clones));
}
BENCHMARK(BM_DuckWavesThroughTheLeaves)->Unit(benchmark::kMicrosecond);

// The peer: the same wave cloned and destroyed by hand, one at a time.
void BM_DuckWaveCloneAndDestroy(benchmark::State& state)
{
    Pond pond;
    if (!pond.Ready(state))
        return;
    EntityDef* wave = pond.D().GetEntityDef("DUCK_BOSS_STAGE2_WAVE");
    for (auto _ : state)
    {
        pond.D().CloneEntity(wave);
        pond.DestroyClones();
    }
    state.counters["components"] = static_cast<double>(wave->m_components.size());
    state.counters["clones"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DuckWaveCloneAndDestroy);
} // namespace
