// Behaviour trees with a Lua leaf: ticking 1,000 agents on a small tree, one Lua leaf call, and a
// bare lua_pcall of the same Lua function with a ready-made argument, in the tree manager's state.

#include "Bench/Core/BenchFolder.h"
#include "Core/BTManager.h"
#include "Core/BTNodes.h"
#include "Core/BehaviorTree.h"
#include "Core/LuaBinding.h"
#include "Core/LuaStateManager.h"
#include "Core/MetaManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kAgentCount = 1000;
constexpr float kDt = 1.0f / 60.0f;

// Sequence(wait 0, Selector(Negate(wait 0), Lua leaf)): after the first tick every tick walks
// three levels down to the running Lua leaf.
const char* const kScript = "function Think(lb) lb:Set('status', Status.BH_RUNNING) end\n"
                             "function Create()\n"
                             "  BeginBT('Agent')\n"
                             "  AddCompositeNode('Sequence')\n"
                             "    AddWaitNode(0)\n"
                             "    AddCompositeNode('Selector')\n"
                             "      AddDecoratorNode('Negate') AddWaitNode(0) EndNode()\n"
                             "      AddLuaNode('Think')\n"
                             "    EndNode()\n"
                             "  EndNode()\n"
                             "  EndBT()\n"
                             "  BeginBT('Leaf')\n"
                             "  AddCompositeNode('Sequence') AddLuaNode('Think') EndNode()\n"
                             "  EndBT()\n"
                             "end\n";

// The tree manager built from the script above in a folder of its own, for one benchmark run.
class TreeScene
{
public:
    TreeScene()
    {
        m_folder.Write("Scripts/BehaviorTrees/bench.lua", kScript);
        BTManager::Create();
    }
    ~TreeScene()
    {
        BTManager::Shutdown();
        delete BTManager::GetInstance();
    }
    TreeScene(const TreeScene&) = delete;
    TreeScene& operator=(const TreeScene&) = delete;

    /// False, with the reason given to the benchmark, when the types or the trees are missing.
    bool Ready(benchmark::State& state) const
    {
        if (!meta::IsRegsiteredStruct("LuaBlackboard") || !BTManager::Get().GetBTNode("Agent"))
        {
            state.SkipWithError("LuaBlackboard is not registered or the trees did not build");
            return false;
        }
        return true;
    }
    lua_State* L() const { return BTManager::Get().GetLuaState()->GetLuaState(); }

private:
    BenchFolder m_folder;
};

void BM_TickAgents(benchmark::State& state)
{
    TreeScene scene;
    if (!scene.Ready(state))
        return;
    BT::Node* root = BTManager::Get().GetBTNode("Agent");
    std::vector<std::unique_ptr<Blackboard>> blackboards;
    std::vector<std::unique_ptr<BT::Behavior>> agents;
    for (int i = 0; i < kAgentCount; ++i)
    {
        blackboards.push_back(std::make_unique<Blackboard>());
        agents.push_back(std::make_unique<BT::Behavior>(blackboards.back().get()));
        agents.back()->Setup(*root);
        agents.back()->Tick(kDt);
    }
    for (auto _ : state)
    {
        for (auto& agent : agents)
            benchmark::DoNotOptimize(agent->Tick(kDt));
    }
    state.SetItemsProcessed(state.iterations() * kAgentCount);
}
BENCHMARK(BM_TickAgents)->Unit(benchmark::kMicrosecond);

void BM_LuaLeafCall(benchmark::State& state)
{
    TreeScene scene;
    if (!scene.Ready(state))
        return;
    Blackboard blackboard;
    BT::Behavior behavior(&blackboard);
    behavior.Setup(*BTManager::Get().GetBTNode("Leaf"));
    behavior.Tick(kDt);
    for (auto _ : state)
        benchmark::DoNotOptimize(behavior.Tick(kDt));
}
BENCHMARK(BM_LuaLeafCall);

void BM_BareLuaPcall(benchmark::State& state)
{
    TreeScene scene;
    if (!scene.Ready(state))
        return;
    lua_State* L = scene.L();
    LuaBlackboard luaBlackboard;
    Lua::PushPointer(L, &luaBlackboard, meta::GetStruct("LuaBlackboard"), true);
    const int argument = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state)
    {
        lua_getglobal(L, "Think");
        lua_rawgeti(L, LUA_REGISTRYINDEX, argument);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, argument);
    benchmark::DoNotOptimize(luaBlackboard.status);
}
BENCHMARK(BM_BareLuaPcall);
} // namespace
