/*
 * Drives the Lua state manager against a live Lua state: start-up, binding of classes, enums and
 * functions, script runs, calls with packed arguments, the global table and garbage collection. A
 * typical test acts through m_lua, then runs a Lua chunk that leaves its verdict in a global,
 * which Flag or Number reads back. Errors are looked for in captured stdout and assert texts
 * through Expect. Stack heights are checked after the calls, since one leftover value would shift
 * the relative indexes used later.
 */
#include "Tests/Core/LuaTestTypes.h"

#include <cstdio>
#include <filesystem>

using namespace LuaTest;

namespace
{
int ReturnSeven(lua_State* L)
{
    lua_pushnumber(L, 7);
    return 1;
}

// Counts the registry's binding tables, whose names all begin with "Velmor."
int CountBindingTables(lua_State* L)
{
    int count = 0;
    // A nil key starts the walk. lua_next pops the key and pushes the next key and value, or
    // nothing at the end, so the stack finishes as it began.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX))
    {
        // The type test must come first: lua_tostring turns a number key into a string in place,
        // which would confuse the next lua_next, and the registry does have integer keys.
        if (lua_type(L, -2) == LUA_TSTRING && std::string(lua_tostring(L, -2)).rfind("Velmor.", 0) == 0)
            ++count;
        // Drops only the value; the key stays as the input of the next lua_next.
        lua_pop(L, 1);
    }
    return count;
}

class LuaStateManagerTest : public LuaFixture
{
protected:
    /// The registry table under a name, left on the stack.
    void Registry(const std::string& name) const { lua_getfield(L(), LUA_REGISTRYINDEX, name.c_str()); }
};
} // namespace

TEST_F(LuaStateManagerTest, NewStateHasEveryLibraryAndTheVectorTable)
{
    // The last condition pins that a new state has no "Velmor" global: that table appears only
    // once GetGlobalTable is called.
    Exec("ok = type(Vector) == 'table' and type(string.format) == 'function' and type(io.open) == 'function'"
         " and type(os.time) == 'function' and type(bit32.band) == 'function' and type(debug.getinfo) == "
         "'function' and type(coroutine.create) == 'function' and type(package.path) == 'string'"
         " and type(math.floor) == 'function' and type(table.insert) == 'function' and Velmor == nil");
    EXPECT_TRUE(Flag("ok"));
    EXPECT_EQ(lua_gettop(L()), 0);
}

// Does without LuaFixture, whose constructor writes a Scripts/Vector.lua before it makes the
// state.
TEST(LuaStateManagerVectorScript, MissingScriptIsPrintedAndTheStateWorks)
{
    Testing::ScratchDir dir;
    // Capture starts before the state is made, because the message is printed during construction.
    testing::internal::CaptureStdout();
    Lua::LuaStateManager lua;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("cannot open Scripts/Vector.lua"), std::string::npos) << printed;
    EXPECT_EQ(lua_gettop(lua.GetLuaState()), 0);
    EXPECT_EQ(luaL_dostring(lua.GetLuaState(), "x = 1 + 1"), LUA_OK);
}

TEST(LuaStateManagerVectorScript, ShippedScriptDefinesTheVectorTable)
{
    Base::AssertRecorder asserts;
    const auto previous = std::filesystem::current_path();
    // The script is opened by a relative path, so the working folder has to be the data folder
    // while the state is constructed.
    std::filesystem::current_path(PT_DATA_DIR);
    testing::internal::CaptureStdout();
    {
        // The inner block closes the state before the captured text is read, so output printed on
        // closing would fail the test too.
        Lua::LuaStateManager lua;
        lua_getglobal(lua.GetLuaState(), "Vector");
        EXPECT_TRUE(lua_istable(lua.GetLuaState(), -1));
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(asserts.Reports().empty());
}

TEST_F(LuaStateManagerTest, BindClassBuildsPointerMethodAndClassTables)
{
    m_lua->BindClass(GetTypes().sampleType);
    EXPECT_EQ(lua_gettop(L()), 0);

    // P.__index is T, T holds Get and Set, T's metatable C is its own __index
    lua_State* s = L();
    Registry("Velmor.pGetSample");
    ASSERT_TRUE(lua_istable(s, -1));
    lua_getfield(s, -1, "__index");
    ASSERT_TRUE(lua_istable(s, -1));
    lua_getfield(s, -1, "Get");
    // T is now at -2, because Get was pushed on top of it.
    lua_getfield(s, -2, "Set");
    EXPECT_TRUE(lua_iscfunction(s, -2));
    EXPECT_TRUE(lua_iscfunction(s, -1));
    lua_pop(s, 2);
    ASSERT_TRUE(lua_getmetatable(s, -1));
    Registry("Velmor.GetSample");
    // Raw equality compares table identity and runs no metamethod, so an equal-looking copy would
    // not pass.
    EXPECT_TRUE(lua_rawequal(s, -1, -2));
    lua_getfield(s, -1, "__index");
    EXPECT_TRUE(lua_rawequal(s, -1, -2));
    lua_settop(s, 0);

    // No other metamethod on P, T or C
    Exec(
        "local reg = debug.getregistry() local P = reg['Velmor.pGetSample'] local C = reg['Velmor.GetSample']"
        " local T = P.__index n = 0 for _, t in ipairs({P, T, C}) do for k in pairs(t) do n = n + 1 end end");
    EXPECT_EQ(Number("n"), 1 + 2 + 1); // P.__index, T.Get and T.Set, C.__index
}

TEST_F(LuaStateManagerTest, BindingTwiceChangesNothingAndMemberTypesAreBound)
{
    // A scalar-only class binds only itself
    m_lua->BindClass(GetTypes().innerType);
    // The two are the pointer table and the class table. The method table has no registry name; it
    // is reached as __index of the pointer table.
    EXPECT_EQ(CountBindingTables(L()), 2);

    m_lua->BindClass(GetTypes().sampleType);
    // Keeps the method table in a global so that its identity can be compared after the second
    // binding.
    Exec("local reg = debug.getregistry() first = reg['Velmor.pGetSample'].__index");
    const int tables = CountBindingTables(L());
    EXPECT_EQ(tables, 4); // Sample's two and Inner's two; pointer and array members bind nothing
    Exec("ok = Mood.Sad == -1 and Mood.Glad == 2 and Mood.Calm == 0");
    EXPECT_TRUE(Flag("ok"));

    m_lua->BindClass(GetTypes().sampleType);
    EXPECT_EQ(CountBindingTables(L()), tables);
    Exec("ok = debug.getregistry()['Velmor.pGetSample'].__index == first");
    EXPECT_TRUE(Flag("ok"));
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStateManagerTest, DerivedClassFindsTheBaseMethodTable)
{
    m_lua->BindClass(GetTypes().squareType);
    // For a class without a base this __index is the class table itself, as with Sample. Here it
    // is Shape's method table, so a name missing from Square's table is looked up there.
    Exec("local reg = debug.getregistry() local T = reg['Velmor.pGetSquare'].__index"
         " ok = reg['Velmor.pGetShape'] ~= nil and getmetatable(T).__index == "
         "reg['Velmor.pGetShape'].__index");
    EXPECT_TRUE(Flag("ok"));
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStateManagerTest, EnumsAndFunctionsBecomePlainGlobals)
{
    m_lua->BindEnum(GetTypes().moodType);
    m_lua->BindFunction(ReturnSeven, "ReturnSeven");
    meta::Function function("Seven", nullptr, nullptr, ReturnSeven);
    m_lua->BindFunction(&function);
    EXPECT_EQ(lua_gettop(L()), 0);

    // Velmor is still nil, so none of the three kinds of binding creates the global table.
    Exec("ok = Mood.Sad == -1 and ReturnSeven() == 7 and Seven() == 7 and Velmor == nil");
    EXPECT_TRUE(Flag("ok"));

    // Binding again replaces the table with a new, equal one
    Exec("old = Mood");
    m_lua->BindEnum(GetTypes().moodType);
    // Tables compare by identity, so a script that saved the old Mood keeps that table and does
    // not see the new one.
    Exec("ok = old ~= Mood and Mood.Sad == -1");
    EXPECT_TRUE(Flag("ok"));
}

TEST_F(LuaStateManagerTest, FunctionExistsOnlyForFunctions)
{
    Exec("f = function() end t = {} n = 3");
    // A C function must count as a function just like the Lua closure f.
    m_lua->BindFunction(ReturnSeven, "c");
    EXPECT_TRUE(m_lua->FunctionExists("f"));
    EXPECT_TRUE(m_lua->FunctionExists("c"));
    for (const char* name : {"t", "n", "missing"})
        EXPECT_FALSE(m_lua->FunctionExists(name)) << name;
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStateManagerTest, RunReportsLoadAndRunErrorsAndKeepsEarlierGlobals)
{
    m_dir.Write("Scripts/bad.lua", "this is not lua");
    // The error comes after the first assignment, which is not rolled back: before stays 1 and
    // after is never set.
    m_dir.Write("Scripts/fails.lua", "before = 1\nerror('boom')\nafter = 1\n");
    m_dir.Write("Scripts/good.lua", "good = 42\n");
    // Raises a value with no string form, so the printed text has to be made up from its type.
    m_dir.Write("Scripts/table.lua", "error({})\n");
    struct Case
    {
        const char* path;
        const char* printed;
    };
    // An empty expectation means that nothing may be printed. The last case uses a backslash, and
    // good == 42 below shows that the file was found and run all the same.
    for (const Case& c :
         {Case{"Scripts/none.lua", "cannot open Scripts/none.lua"},
          Case{"Scripts/bad.lua", "Scripts/bad.lua:1:"},
          Case{"Scripts/fails.lua", "Scripts/fails.lua:2: boom"},
          Case{"Scripts/table.lua", "(error object is a table value)"}, Case{"Scripts\\good.lua", ""}})
    {
        testing::internal::CaptureStdout();
        m_lua->Run(c.path);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (*c.printed)
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.path << ": " << printed;
        else
            EXPECT_EQ(printed, "") << c.path;
        EXPECT_EQ(lua_gettop(L()), 0) << c.path;
    }
    EXPECT_EQ(Number("before"), 1);
    EXPECT_FALSE(Flag("after"));
    EXPECT_EQ(Number("good"), 42);
}

TEST_F(LuaStateManagerTest, CallFunctionPushesEveryArgumentAndLeavesOneResult)
{
    // select('#', ...) also counts trailing nils, which makes an unfilled slot visible. In Sum, a
    // true third argument adds 1.
    Exec("function Count(...) calls = (calls or 0) + 1 return select('#', ...) end"
         " function Sum(a, b, c) return a + b + (c and 1 or 0) end");
    // Count returns a value, but this overload discards it, so the stack stays empty.
    m_lua->CallFunction("Count");
    EXPECT_EQ(Number("calls"), 1);
    EXPECT_EQ(lua_gettop(L()), 0);

    // Three slots, two filled: the empty one still goes, as nil
    meta::Arguments args(3);
    args.Push(meta::Any(2)).Push(meta::Any(3.5f));
    m_lua->CallFunction("Count", args, true);
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(lua_tonumber(L(), -1), 3);
    lua_pop(L(), 1);
    // The unfilled third slot is reported for its type, yet still takes its place as nil; skipping
    // it would have given a count of 2.
    EXPECT_TRUE(Expect("!\"Type has no Lua conversion\""));

    meta::Arguments sum(3);
    sum.Push(meta::Any(2)).Push(meta::Any(3.5f)).Push(meta::Any(true));
    m_lua->CallFunction("Sum", sum, true);
    ASSERT_EQ(lua_gettop(L()), 1);
    // 2 + 3.5 + 1 for true gives 6.5, so each argument arrived in order and with its own type.
    EXPECT_EQ(lua_tonumber(L(), -1), 6.5);
    lua_pop(L(), 1);

    // The same pack serves a second call, and false drops the result.
    m_lua->CallFunction("Sum", sum, false);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStateManagerTest, CallFunctionErrorsArePrintedAndLeaveTheStackAsItWas)
{
    Exec("function Fail() error('broken') end function Count(...) return select('#', ...) end");
    // A value already on the stack shows that error cleanup removes only what the call itself
    // pushed.
    lua_pushliteral(L(), "caller's value");

    testing::internal::CaptureStdout();
    meta::Arguments one(1);
    one.Push(meta::Any(1));
    // A result is asked for, but a failed call leaves none: the height below is still 1.
    m_lua->CallFunction("Fail", one, true);
    m_lua->CallFunction("Fail");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("broken"), std::string::npos) << printed;
    EXPECT_EQ(lua_gettop(L()), 1);

    testing::internal::CaptureStdout();
    m_lua->CallFunction("Missing", one, true);
    m_lua->CallFunction("Missing");
    printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("attempt to call a nil value"), std::string::npos) << printed;
    // Both overloads were called with a missing name, so the same report is expected twice.
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));
    EXPECT_EQ(lua_gettop(L()), 1);

    // An empty pack is reported; the function is called with no arguments
    meta::Arguments none(0);
    m_lua->CallFunction("Count", none, true);
    EXPECT_TRUE(Expect("args.Size() > 0"));
    // The caller's value plus the one result, a count of 0.
    ASSERT_EQ(lua_gettop(L()), 2);
    EXPECT_EQ(lua_tonumber(L(), -1), 0);
    lua_pop(L(), 1);
    EXPECT_STREQ(lua_tostring(L(), -1), "caller's value");
}

TEST_F(LuaStateManagerTest, ErroringIndexOnTheGlobalsCannotAbort)
{
    // An error raised outside a protected call reaches Lua's panic handler and aborts the whole
    // test program. With both metamethods raising, each lookup or store of an absent global is
    // such a risk. Known uses rawset because a plain assignment would raise as well.
    Exec("function Known() rawset(_G, 'known', true) end"
         " setmetatable(_G, {__index = function(_, k) error('no global ' .. k) end,"
         " __newindex = function(_, k) error('no new global ' .. k) end})");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_lua->FunctionExists("Unknown"));
    m_lua->CallFunction("Unknown");
    meta::Arguments one(1);
    one.Push(meta::Any(1));
    m_lua->CallFunction("Unknown", one, true);
    m_lua->GetGlobalTable();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("no global Unknown"), std::string::npos) << printed;
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));

    // GetGlobalTable made the table anyway, and binding still sets globals
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_TRUE(lua_istable(L(), -1));
    lua_pop(L(), 1);
    m_lua->BindFunction(ReturnSeven, "Seven");
    // The key now exists, so __index is not consulted.
    EXPECT_TRUE(m_lua->FunctionExists("Seven"));
    m_lua->CallFunction("Known");
    // Flag reads with a plain lua_getglobal, so this is fine only because Known has already set
    // the key; an absent one would raise here unprotected.
    EXPECT_TRUE(Flag("known"));
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStateManagerTest, GlobalTableIsMadeOnceAndLeftOnTheStack)
{
    m_lua->GetGlobalTable();
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_TRUE(lua_istable(L(), -1));
    lua_pushnumber(L(), 5);
    // The table is at -2 under the pushed 5. The mark tells this table from a new one on the
    // second call.
    lua_setfield(L(), -2, "mark");
    lua_pop(L(), 1);

    m_lua->GetGlobalTable();
    ASSERT_EQ(lua_gettop(L()), 1);
    lua_getfield(L(), -1, "mark");
    EXPECT_EQ(lua_tonumber(L(), -1), 5);
    lua_settop(L(), 0);

    // A global "Velmor" that is not a table is replaced
    Exec("Velmor = 3");
    m_lua->GetGlobalTable();
    EXPECT_TRUE(lua_istable(L(), -1));
    lua_pop(L(), 1);
    // A nil mark proves that this is a new table and not the one marked above.
    Exec("ok = type(Velmor) == 'table' and Velmor.mark == nil");
    EXPECT_TRUE(Flag("ok"));
}

TEST_F(LuaStateManagerTest, GarbageCollectReclaimsPushedPointers)
{
    m_lua->BindClass(GetTypes().sampleType);
    Sample sample;
    for (int i = 0; i < 1000; ++i)
    {
        // Each pushed value is popped at once, so the stack keeps none of them alive and the
        // collector has something to free.
        Sample* pointer = &sample;
        Lua::PointerPushToLua<Sample>(L(), &pointer);
        lua_pop(L(), 1);
    }
    // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the remaining bytes: 30 and 200 make
    // 30920. Counting bytes lets a drop of less than a kilobyte show.
    const int before = lua_gc(L(), LUA_GCCOUNTB, 0) + 1024 * lua_gc(L(), LUA_GCCOUNT, 0);
    m_lua->RunLuaGarbageCollect();
    const int after = lua_gc(L(), LUA_GCCOUNTB, 0) + 1024 * lua_gc(L(), LUA_GCCOUNT, 0);
    EXPECT_LT(after, before);
    EXPECT_EQ(lua_gettop(L()), 0);
}
