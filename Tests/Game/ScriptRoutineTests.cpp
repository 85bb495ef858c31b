// The Script routine: script files, the initialise, update and destroy calls, and its Lua state.

#include "Core/BTManager.h"
#include "Core/LuaStateManager.h"
#include "Tests/Game/ScriptTest.h"

#include <set>
#include <string>

namespace
{
/// Counts its runs and writes down every call with the entity's id (and the step of an update).
constexpr const char* kCounterScript = R"(
runs = (runs or 0) + 1
calls = calls or {}
local function note(what, e, dt)
    calls[#calls + 1] = what .. ':' .. GetEntityIDFromLua(e) .. (dt and (':' .. dt) or '')
end
function CounterInitialize(e) note('init', e) end
function CounterUpdate(e, dt) note('update', e, dt) end
function CounterDestroy(e) note('destroy', e) end
)";

class ScriptRoutineTest : public Testing::ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_dir.Write("Scripts/Counter.lua", kCounterScript);
    }

    /// The calls written down since the last look, oldest first, then forgotten.
    std::string TakeCalls()
    {
        Lua("taken = table.concat(calls or {}, ' ') calls = {}");
        lua_getglobal(L(), "taken");
        std::string calls = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return calls;
    }
    static std::string Call(const char* what, const Entity* e, const char* dt = nullptr)
    {
        return std::string(what) + ":" + std::to_string(e->GetId()) + (dt ? std::string(":") + dt : "");
    }
    static ScriptComponent& Script(Entity* e) { return *e->GetComponent<ScriptComponent>(); }
};

TEST_F(ScriptRoutineTest, AFileRunsOncePerNameAndEveryEntityGetsItsOwnCalls)
{
    Entity* a = Scripted("Counter");
    Entity* b = Scripted("Counter");
    Scripts().OnEntityCreated(a);
    Scripts().OnEntityCreated(b);
    EXPECT_EQ(Number("runs"), 1);
    EXPECT_EQ(TakeCalls(), Call("init", a) + " " + Call("init", b));

    Script(a).scriptActive = Script(b).scriptActive = true;
    Scripts().Update(0.5f);
    EXPECT_EQ(TakeCalls(), Call("update", a, "0.5") + " " + Call("update", b, "0.5"));

    // Inactive, or complete whether active or not: no update. Destroyed: a destroy call anyway.
    Script(a).scriptActive = false;
    Script(b).scriptComplete = true;
    Scripts().Update(0.5f);
    EXPECT_EQ(TakeCalls(), "");
    const std::string destroyed = Call("destroy", a) + " " + Call("destroy", b);
    Destroy(a);
    Destroy(b);
    EXPECT_EQ(TakeCalls(), destroyed);
    EXPECT_EQ(Scripts().GetRecords().Size(), 0u);
}

TEST_F(ScriptRoutineTest, AScriptThatActivatesItselfOnInitialiseUpdatesInTheNextUpdate)
{
    m_dir.Write("Scripts/Eager.lua",
                "function EagerInitialize(e) GetScriptComponent(e):Set('scriptActive', true) end\n"
                "function EagerUpdate(e, dt) eagerUpdates = (eagerUpdates or 0) + 1 end\n"
                "function EagerDestroy(e) end\n");
    Scripts().OnEntityCreated(Scripted("Eager"));
    Scripts().Update(1.0f / 30.0f);
    EXPECT_EQ(Number("eagerUpdates"), 1);
}

TEST_F(ScriptRoutineTest, AfterANewGameTheNextCloneRunsTheFileAgainOnce)
{
    Scripts().OnEntityCreated(Scripted("Counter"));
    Lua("keep = 'kept'");
    Scripts().OnNewGame();
    EXPECT_TRUE(Scripts().GetLoadedScripts().empty());
    Scripts().OnEntityCreated(Scripted("Counter"));
    Scripts().OnEntityCreated(Scripted("Counter"));
    EXPECT_EQ(Number("runs"), 2);
    lua_getglobal(L(), "keep");
    EXPECT_STREQ(lua_tostring(L(), -1), "kept") << "the state keeps what scripts defined";
    lua_pop(L(), 1);
}

TEST_F(ScriptRoutineTest, AMissingOrBrokenFileIsTriedOnceAndTheGameGoesOn)
{
    // The first announcement tries the file, which does not exist yet; the second does not try
    // it again, so the file written in between never runs.
    Entity* first = Scripted("Later");
    Scripts().OnEntityCreated(first);
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)")) << "LaterInitialize is not defined";
    m_dir.Write("Scripts/Later.lua", "laterRan = true\nfunction LaterInitialize(e) end\n");
    Entity* second = Scripted("Later");
    Scripts().OnEntityCreated(second);
    EXPECT_FALSE(Flag("laterRan"));
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));
    EXPECT_EQ(Scripts().GetLoadedScripts().count("Later"), 1u);

    // A syntax error, and an update that raises: printed, and the next entity's update still runs.
    m_dir.Write("Scripts/Broken.lua", "function BrokenInitialize(e) end x = = 1\n");
    m_dir.Write("Scripts/Raising.lua",
                "function RaisingInitialize(e) end function RaisingUpdate(e, dt) error('boom') end\n");
    Entity* broken = Scripted("Broken");
    Scripts().OnEntityCreated(broken);
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)")) << "the broken chunk defined nothing";
    Entity* raising = Scripted("Raising");
    Entity* counter = Scripted("Counter");
    for (Entity* e : {raising, counter})
    {
        Scripts().OnEntityCreated(e);
        Script(e).scriptActive = true;
    }
    TakeCalls();
    Scripts().Update(0.25f);
    EXPECT_EQ(TakeCalls(), Call("update", counter, "0.25"));
    EXPECT_EQ(lua_gettop(L()), 0);
    for (Entity* e : {first, second, broken, raising})
        Scripts().OnEntityDestroyed(e);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)")) << "no destroy functions";
}

TEST_F(ScriptRoutineTest, ANameThatIsNoPlainNameIsReportedOnceAndNeverRun)
{
    // The state and its set of loaded names live as long as the library, so only what this test
    // adds counts.
    const std::set<std::string> loadedBefore = Scripts().GetLoadedScripts();
    TakeCalls();

    // A file of each name, reachable by its relative path, that would say it ran.
    m_dir.Write("Evil.lua", "evilRan = true\n");
    m_dir.Write("Scripts/Sub/Evil.lua", "evilRan = true\n");
    m_dir.Write("Scripts/Dotted.Name.lua", "evilRan = true\n");
    for (const char* name : {"..\\Evil", "../Evil", "Sub/Evil", "Dotted.Name", "Counter "})
    {
        SCOPED_TRACE(name);
        Entity* e = Scripted(name);
        Script(e).scriptActive = true;
        Scripts().OnEntityCreated(e);
        Scripts().Update(0.1f);
        Destroy(e);
        EXPECT_EQ(LogCount("names the script \"" + Base::ReportName(name) + "\", which is not a plain name"),
                  1);
    }
    EXPECT_FALSE(Flag("evilRan"));
    EXPECT_EQ(Scripts().GetLoadedScripts(), loadedBefore);
    EXPECT_EQ(TakeCalls(), "");

    EXPECT_TRUE(ScriptRoutine::IsPlainName("Boss_Stage2"));
    EXPECT_TRUE(ScriptRoutine::IsPlainName(""));
}

TEST_F(ScriptRoutineTest, EveryUpdateEndsWithAFullCollection)
{
    m_dir.Write("Scripts/Litter.lua",
                "function LitterInitialize(e) end\n"
                "function LitterUpdate(e, dt) for i = 1, 1000 do local t = {i} end end\n");
    Entity* litter = Scripted("Litter");
    Scripts().OnEntityCreated(litter);
    Script(litter).scriptActive = true;
    Scripts().Update(0.1f);
    const int kilobytes = lua_gc(L(), LUA_GCCOUNT, 0);
    const int bytes = lua_gc(L(), LUA_GCCOUNTB, 0);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(lua_gc(L(), LUA_GCCOUNT, 0), kilobytes);
    EXPECT_EQ(lua_gc(L(), LUA_GCCOUNTB, 0), bytes) << "nothing was left to collect";
    Scripts().OnEntityDestroyed(litter);
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));
}

TEST_F(ScriptRoutineTest, ItsStateHoldsTheGameplayBindingsAndTheTreeManagersDoesNot)
{
    EXPECT_TRUE(Flag("startScriptRan"));
    lua_State* trees = BTManager::Get().GetLuaState()->GetLuaState();
    int counts[3] = {};
    for (const ScriptRoutine::Binding& binding : ScriptRoutine::kBindings)
    {
        SCOPED_TRACE(binding.name);
        const ScriptRoutine::BindingKind kind = binding.kind;
        ++counts[static_cast<int>(kind)];
        // Classes are registry metatables, enums global tables, functions global C functions. The
        // tree manager's state binds some of the same classes and enums for its own functions.
        if (kind == ScriptRoutine::BindingKind::Class)
            luaL_getmetatable(
                L(), (std::string(Lua::LuaStateManager::m_pointerMetatablePrefix) + binding.name).c_str());
        else
            lua_getglobal(L(), binding.name);
        EXPECT_TRUE(kind == ScriptRoutine::BindingKind::Function ? lua_iscfunction(L(), -1)
                                                                 : lua_istable(L(), -1));
        lua_pop(L(), 1);
        if (kind != ScriptRoutine::BindingKind::Function)
            continue;
        lua_getglobal(trees, binding.name);
        EXPECT_TRUE(lua_isnil(trees, -1));
        lua_pop(trees, 1);
    }
    EXPECT_EQ(counts[static_cast<int>(ScriptRoutine::BindingKind::Class)], 13);
    EXPECT_EQ(counts[static_cast<int>(ScriptRoutine::BindingKind::Enum)], 7);
    EXPECT_EQ(counts[static_cast<int>(ScriptRoutine::BindingKind::Function)], 37);
}
} // namespace
