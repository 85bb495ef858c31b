// The Design's costs: cloning and destroying an entity of ten components, looking an entity up
// by id under the map lock, and loading a level of 1,000 entities.

#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/RoutineManager.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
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
        : m_previous(std::filesystem::current_path()),
          m_folder(std::filesystem::temp_directory_path() /
                   ("pt-design-bench-" + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(m_folder / "Levels");
        std::filesystem::current_path(m_folder);

        std::ofstream design("Levels/design.txt");
        design << "[PROP]\ntype = Entity\nComponents = ";
        for (const char* type : kTenTypes)
            design << type << (type == kTenTypes[9] ? "\n" : ",");
        for (const char* type : kTenTypes)
            design << "[" << type << "_PROP]\ntype = " << type << "\n";
        design.close();

        m_design = std::make_unique<Design>();
        m_design->LoadDesign();
    }
    ~DesignFixture()
    {
        DestroyGame();
        m_design.reset();
        RoutineManager::Destroy();
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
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
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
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

void BM_LoadLevel1000(benchmark::State& state)
{
    DesignFixture fixture;
    Design& design = fixture.D();

    // Every tenth prop moved, so its Transform is written against the definition's.
    for (int i = 0; i < 1000; ++i)
    {
        Entity* prop = design.CloneEntity("PROP");
        if (i % 10 == 0)
            prop->GetComponent<Transform>()->pos = glm::vec3(static_cast<float>(i), 0.0f, 1.0f);
    }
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
    state.counters["entities"] = static_cast<double>(loaded);
}
BENCHMARK(BM_LoadLevel1000)->Unit(benchmark::kMillisecond);
} // namespace
