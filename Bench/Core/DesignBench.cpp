// The Design's costs: cloning and destroying an entity of ten components, looking an entity up
// by id under the map lock, and loading and saving levels of 1,000 and 10,000 entities, whose
// times per entity show how the file operations grow.

#include "Bench/Core/BenchFolder.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/RoutineManager.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{
const char* const kTenTypes[] = {"Transform", "Render",         "Light",      "Body",  "Collider",
                                 "FtEntity",  "AudioComponent", "Attachable", "Death", "Decal"};

// A Design with the ten-component definition "PROP" in a folder of its own.
class DesignFixture
{
public:
    DesignFixture()
    {
        std::string design = "[PROP]\ntype = Entity\nComponents = ";
        for (const char* type : kTenTypes)
            design += std::string(type) + (type == kTenTypes[9] ? "\n" : ",");
        for (const char* type : kTenTypes)
            design += "[" + std::string(type) + "_PROP]\ntype = " + type + "\n";
        m_folder.Write("Levels/design.txt", design);

        m_design = std::make_unique<Design>();
        m_design->LoadDesign();
    }
    ~DesignFixture()
    {
        DestroyGame();
        m_design.reset();
        RoutineManager::Destroy();
    }

    void DestroyGame()
    {
        while (!m_design->GetAllEntities().empty())
            m_design->MarkEntityDestroy(m_design->GetAllEntities().begin()->second);
        ReleaseFlaggedGameObjs();
        m_design->GetSingletonEntity()->GetComponent<CreateEntity>()->entityIds.clear();
    }

    Design& D() { return *m_design; }

private:
    BenchFolder m_folder;
    std::unique_ptr<Design> m_design;
};

std::vector<unsigned> CloneProps(Design& design, int count)
{
    std::vector<unsigned> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(design.CloneEntity("PROP")->GetId());
    return ids;
}

void BM_CloneAndDestroy(benchmark::State& state)
{
    DesignFixture fixture;
    Design& design = fixture.D();
    EntityDef* prop = design.GetEntityDef("PROP");
    std::list<unsigned>& queue = design.GetSingletonEntity()->GetComponent<CreateEntity>()->entityIds;
    state.counters["components"] = static_cast<double>(prop->m_components.size());
    for (auto _ : state)
    {
        Entity* clone = design.CloneEntity(prop);
        design.MarkEntityDestroy(clone);
        ReleaseFlaggedGameObjs();
        queue.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CloneAndDestroy);

/// Looks 1,000 live props up by id in turn, with the look-up that makeLookUp builds for the Design.
template <class MakeLookUp> void LookUpProps(benchmark::State& state, MakeLookUp makeLookUp)
{
    DesignFixture fixture;
    const std::vector<unsigned> ids = CloneProps(fixture.D(), 1000);
    auto lookUp = makeLookUp(fixture.D());
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(lookUp(ids[next]));
        next = next + 1 < ids.size() ? next + 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LookUpEntity(benchmark::State& state)
{
    LookUpProps(state,
                [](Design& design) { return [&design](unsigned id) { return design.LookUpEntity(id); }; });
}
BENCHMARK(BM_LookUpEntity);

// The same searches in a plain map without the lock: what the lock costs.
void BM_LookUpEntityWithoutLock(benchmark::State& state)
{
    LookUpProps(state,
                [](Design& design)
                {
                    return [entities = design.GetAllEntities()](unsigned id) -> Entity*
                    {
                        const auto found = entities.find(id);
                        return found == entities.end() ? nullptr : found->second;
                    };
                });
}
BENCHMARK(BM_LookUpEntityWithoutLock);

/// Clones count props, every tenth of them moved so that its Transform is written against the
/// definition's.
void CloneLevel(Design& design, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Entity* prop = design.CloneEntity("PROP");
        if (i % 10 == 0)
            prop->GetComponent<Transform>()->pos = glm::vec3(static_cast<float>(i), 0.0f, 1.0f);
    }
}

/// Per entity, so that the sizes compare: a cost that grows linearly stays the same.
void CountEntities(benchmark::State& state, std::size_t entities)
{
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["per entity"] =
        benchmark::Counter(static_cast<double>(state.iterations() * entities),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadLevel(benchmark::State& state)
{
    DesignFixture fixture;
    Design& design = fixture.D();
    CloneLevel(design, static_cast<int>(state.range(0)));
    design.SaveLevel("Bench");
    fixture.DestroyGame();

    std::size_t loaded = 0;
    for (auto _ : state)
    {
        design.LoadLevel("Bench");
        state.PauseTiming();
        loaded = design.GetAllEntities().size();
        fixture.DestroyGame();
        state.ResumeTiming();
    }
    CountEntities(state, loaded);
}
BENCHMARK(BM_LoadLevel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveLevel(benchmark::State& state)
{
    DesignFixture fixture;
    Design& design = fixture.D();
    CloneLevel(design, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(design.SaveLevel("Bench"));
    CountEntities(state, design.GetAllEntities().size());
}
BENCHMARK(BM_SaveLevel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
