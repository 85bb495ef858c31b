// The Script routine's update for N active scripts, against a bare lua_pcall of the same Lua
// function with one userdata made beforehand; and a frame's garbage of N pointer pushes ended by a
// full collection, against the same frame ended by one incremental step of Lua's collector.

#include "Bench/Game/BenchSupport.h"
#include "Core/Components.h"
#include "Core/GameObj.h"
#include "Core/LuaBinding.h"
#include "Core/RoutineManager.h"
#include "Game/ScriptRoutine.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <lua5.2/lua.hpp>
#include <vector>

namespace
{
const char* const kDesign = R"([SCRIPTED]
type = Entity
Components = Transform,ScriptComponent
[Transform_SCRIPTED]
type = Transform
[ScriptComponent_SCRIPTED]
type = ScriptComponent
scriptName = Bench
scriptActive = 1
)";

/// Every entity's update adds the step to a global, as a script that counts time does.
const char* const kScript = "elapsed = 0\n"
                            "function BenchInitialize(e) end\n"
                            "function BenchUpdate(e, dt) elapsed = elapsed + dt end\n"
                            "function BenchDestroy(e) end\n";
constexpr float kDt = 1.0f / 60.0f;

ScriptRoutine& Scripts()
{
    for (Routine* routine : RoutineManager::Get().GetRoutines())
        if (routine->GetName() == "ScriptRoutine")
            return *static_cast<ScriptRoutine*>(routine);
    std::abort();
}

/// N scripted entities announced to the Script routine, in a scratch folder holding the script.
class ScriptedScene
{
public:
    explicit ScriptedScene(int count) : m_scratch(kDesign)
    {
        std::ofstream("Scripts/Bench.lua") << kScript;
        std::ofstream("Scripts/LuaScriptRoutineInit.lua");
        ScriptRoutine& scripts = Scripts();
        scripts.OnSingletonEntityCreated(m_scratch.D().GetSingletonEntity());
        scripts.OnInitApp();
        scripts.OnNewGame();
        for (int i = 0; i < count; ++i)
        {
            Entity* entity = m_scratch.D().CloneEntity("SCRIPTED");
            scripts.OnEntityCreated(entity);
            m_entities.push_back(entity);
        }
    }
    ~ScriptedScene()
    {
        Design& design = m_scratch.D();
        while (!design.GetAllEntities().empty())
            design.MarkEntityDestroy(design.GetAllEntities().begin()->second);
        ReleaseFlaggedGameObjs();
        Scripts().OnDestroyGame();
    }

    lua_State* L() const { return Scripts().GetScriptState().GetLuaState(); }
    const std::vector<Entity*>& Entities() const { return m_entities; }

private:
    Bench::Scratch m_scratch;
    std::vector<Entity*> m_entities;
};

void SetCounters(benchmark::State& state, lua_State* L)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["luaKB"] = lua_gc(L, LUA_GCCOUNT, 0);
}

void ScriptRoutineUpdate(benchmark::State& state)
{
    ScriptedScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        Scripts().Update(kDt);
    SetCounters(state, scene.L());
}

void BareLuaCall(benchmark::State& state)
{
    ScriptedScene scene(static_cast<int>(state.range(0)));
    lua_State* L = scene.L();
    Entity* entity = scene.Entities().front();
    Lua::PointerPushToLua<Entity>(L, &entity);
    const int userdata = lua_gettop(L);
    for (auto _ : state)
        for (int i = 0; i < state.range(0); ++i)
        {
            lua_getglobal(L, "BenchUpdate");
            lua_pushvalue(L, userdata);
            lua_pushnumber(L, kDt);
            lua_pcall(L, 2, 0, 0);
        }
    lua_settop(L, 0);
    SetCounters(state, L);
}

/// One frame's garbage: a new pointer userdata per entity, as the routine's calls leave them.
void MakeFrameGarbage(lua_State* L, const std::vector<Entity*>& entities)
{
    for (Entity* entity : entities)
    {
        Lua::PointerPushToLua<Entity>(L, &entity);
        lua_pop(L, 1);
    }
}

/// The garbage is made inside the timing: pausing the timer per frame would cost more than a step,
/// and the collector's own steps while the pushes allocate belong to the incremental frame's cost.
void Collect(benchmark::State& state, int what)
{
    ScriptedScene scene(static_cast<int>(state.range(0)));
    lua_State* L = scene.L();
    lua_gc(L, LUA_GCCOLLECT, 0);
    for (auto _ : state)
    {
        MakeFrameGarbage(L, scene.Entities());
        lua_gc(L, what, 0);
    }
    SetCounters(state, L);
}

void FullCollection(benchmark::State& state)
{
    Collect(state, LUA_GCCOLLECT);
}

void IncrementalStep(benchmark::State& state)
{
    Collect(state, LUA_GCSTEP);
}
} // namespace

BENCHMARK(ScriptRoutineUpdate)->Arg(100)->Arg(500);
BENCHMARK(BareLuaCall)->Arg(100)->Arg(500);
BENCHMARK(FullCollection)->Arg(100)->Arg(500);
BENCHMARK(IncrementalStep)->Arg(100)->Arg(500);
