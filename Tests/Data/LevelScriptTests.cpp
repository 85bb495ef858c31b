// The boss levels' scripts, run as the shipped files stand in a Lua state whose gameplay functions
// are stand-ins over a small world of tables: the tags they leave in the global blackboard, the
// stages they put in place, and the lines they print when a level is won or lost.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

namespace
{
// The gameplay functions the level scripts call, over `world`: entities by id with a position and
// a health, the global blackboard's tags, the one player, the name card, and what was printed.
constexpr const char* kWorld = R"(
world = { entities = {}, tags = {}, card = {}, printed = {}, created = {}, won = false, nextId = 100 }
world.player = {}

function Entity(id, fields)
  fields.id = id
  world.entities[id] = fields
  return fields
end

local function Getter(table)
  return { Get = function(_, key) return table[key] end, Set = function(_, key, value) table[key] = value end }
end

function GetTaggedEntityInGlobalBlackboard(tag) return world.entities[world.tags[tag] or 0] end
function SetTaggedEntityInGlobalBlackboard(tag, entity) world.tags[tag] = entity and entity.id or 0 end
function SetTaggedValueInGlobalBlackboard(tag, value) world.tags[tag] = value end
function GetTaggedValueInGlobalBlackboard(tag) return world.tags[tag] or 0 end
function GetScriptComponent(entity) return entity end
function GetScriptEntityByIndex(script, index) return world.entities[script.targets[index + 1]] end
function GetScriptEntityCount(script) return #script.targets end
function GetResourceStoreComponent(entity) return entity end
function GetResourceEntry(store, index) return Getter(store) end
function GetTransformComponent(entity) return Getter(entity) end
function GetActivePlayer(slot) if slot == 0 then return world.player end end
function GetBossUIComponent() return Getter(world.card) end
function GetDefaultCameraBehavior() return Getter({}) end
function WinGameFromLua() world.won = true end
function CreateEntityFromLua(prototype, x, y, z)
  world.nextId = world.nextId + 1
  table.insert(world.created, prototype)
  return Entity(world.nextId, { prototype = prototype, pos = { x, y, z } })
end
function print(line) table.insert(world.printed, line) end
function Printed(text)
  for _, line in ipairs(world.printed) do
    if line == text then return true end
  end
  return false
end
)";

class LevelScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_lua = luaL_newstate();
        luaL_openlibs(m_lua);
        Run(kWorld);
        RunFile("Scripts/LuaScriptRoutineInit.lua");
    }
    void TearDown() override { lua_close(m_lua); }

    void Run(const std::string& chunk)
    {
        if (luaL_dostring(m_lua, chunk.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(m_lua, -1) << "\nin: " << chunk;
            lua_pop(m_lua, 1);
        }
    }
    void RunFile(const std::string& path)
    {
        const std::string full = std::string(PT_SHIPPED_DATA) + "/" + path;
        if (luaL_dofile(m_lua, full.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(m_lua, -1);
            lua_pop(m_lua, 1);
        }
    }

    /// The value of a Lua expression as an integer (false and nil as 0, true as 1).
    long long Value(const std::string& expression)
    {
        Run("result = " + expression);
        lua_getglobal(m_lua, "result");
        const long long value = lua_isboolean(m_lua, -1) ? lua_toboolean(m_lua, -1) : lua_tointeger(m_lua, -1);
        lua_pop(m_lua, 1);
        return value;
    }
    long long Tag(const std::string& tag) { return Value("GetTaggedValueInGlobalBlackboard('" + tag + "')"); }
    std::string Text(const std::string& expression)
    {
        Run("result = " + expression);
        lua_getglobal(m_lua, "result");
        const char* text = lua_tostring(m_lua, -1);
        std::string value = text ? text : "(nil)";
        lua_pop(m_lua, 1);
        return value;
    }
    /// Frames of the level's update, each of that many seconds.
    void Frames(const std::string& level, int frames, double seconds = 0.1)
    {
        Run("for _ = 1, " + std::to_string(frames) + " do " + level + "Update(script, " + std::to_string(seconds) +
            ") end");
    }

    lua_State* m_lua = nullptr;
};

TEST_F(LevelScriptTest, FrogTellsHandsAndEyesWhichHandsLiveWhereTheyGoAndTheStage)
{
    RunFile("Scripts/LevelFrog.lua");
    Run(R"(
        left = Entity(9, { current = 120, total = 120 })
        right = Entity(10, { current = 120, total = 120 })
        Entity(11, {}) Entity(12, {})
        script = Entity(13, { targets = { 9, 10, 11, 12 } })
        LevelFrogInitialize(script)
    )");
    EXPECT_EQ(Tag("LeftHandAlive"), 1);
    EXPECT_EQ(Tag("RightHandAlive"), 1);
    EXPECT_EQ(Tag("LeftHandPos"), 11);
    EXPECT_EQ(Tag("RightHandPos"), 12);
    EXPECT_EQ(Tag("StageStatus"), 1);
    EXPECT_EQ(Text("world.card.name"), "The Frog");

    // Above half of the hands' health together the eyes keep choosing
    Run("left.current = 0 right.current = 121");
    Frames("LevelFrog", 3);
    EXPECT_EQ(Tag("StageStatus"), 1);

    // Below it the hands roam for six seconds, then each slam under way is made in stage 3
    Run("right.current = 119");
    Frames("LevelFrog", 1);
    EXPECT_EQ(Tag("StageStatus"), 2);
    Frames("LevelFrog", 55);
    EXPECT_EQ(Tag("StageStatus"), 2);
    Frames("LevelFrog", 10);
    EXPECT_EQ(Tag("StageStatus"), 1);
    Run("SetTaggedValueInGlobalBlackboard('RightHandStatus', 2)");
    Frames("LevelFrog", 1);
    EXPECT_EQ(Tag("StageStatus"), 3);
    Run("SetTaggedValueInGlobalBlackboard('RightHandStatus', 3)");
    Frames("LevelFrog", 1);
    EXPECT_EQ(Tag("StageStatus"), 1);

    // A dead hand is told dead at once; the second one's death wins the level
    Run("world.entities[9] = nil");
    Frames("LevelFrog", 1);
    EXPECT_EQ(Tag("LeftHandAlive"), 0);
    EXPECT_EQ(Tag("RightHandAlive"), 1);
    EXPECT_TRUE(Value("Printed('LevelFrog: the left hand is dead')"));
    EXPECT_FALSE(Value("world.won"));
    Run("world.entities[10] = nil");
    Frames("LevelFrog", 1);
    EXPECT_EQ(Tag("RightHandAlive"), 0);
    EXPECT_TRUE(Value("world.won"));
    EXPECT_TRUE(Value("Printed('LevelFrog: both hands are dead, the level is won')"));

    Run("LevelFrogDestroy(script)");
    EXPECT_EQ(Text("world.card.name"), "");
}

TEST_F(LevelScriptTest, DuckStagesFollowOneAnotherWhereTheLastFellAndTheThirdWins)
{
    RunFile("Scripts/LevelDuck.lua");
    Run(R"(
        Entity(7, { pos = { 0, 0, 3 } })
        script = Entity(8, { targets = { 7 } })
        LevelDuckInitialize(script)
    )");
    EXPECT_EQ(Tag("StageStatus"), 1);
    EXPECT_EQ(Text("world.card.name"), "The Duck");

    Run("world.entities[7].pos = { 5, -2, 3 }");
    Frames("LevelDuck", 2);
    Run("world.entities[7] = nil");
    Frames("LevelDuck", 1);
    EXPECT_EQ(Tag("StageStatus"), 2);
    EXPECT_EQ(Text("world.created[1]"), "DUCK_BOSS_STAGE2");
    EXPECT_EQ(Text("table.concat(world.entities[101].pos, ',')"), "5,-2,3");

    Run("world.entities[101] = nil");
    Frames("LevelDuck", 1);
    EXPECT_EQ(Tag("StageStatus"), 3);
    EXPECT_EQ(Text("world.created[2]"), "DUCK_BOSS_STAGE3");
    EXPECT_FALSE(Value("world.won"));

    Run("world.entities[102] = nil");
    Frames("LevelDuck", 3);
    EXPECT_TRUE(Value("world.won"));
    EXPECT_EQ(Value("#world.created"), 2);
    EXPECT_TRUE(Value("Printed('LevelDuck: the duck is defeated, the level is won')"));
}

TEST_F(LevelScriptTest, ALevelWhosePlayersAreAllGoneIsLostOnceAndNeverWon)
{
    for (const char* level : {"LevelDuck", "LevelFrog"})
    {
        SCOPED_TRACE(level);
        Run("world.player = {} world.printed = {} world.won = false");
        RunFile(std::string("Scripts/") + level + ".lua");
        Run(R"(
            Entity(1, { pos = { 0, 0, 3 }, current = 10, total = 10 })
            Entity(2, { pos = { 0, 0, 3 }, current = 10, total = 10 })
            script = Entity(3, { targets = { 1, 2, 4, 5 } })
        )");
        Run(std::string(level) + "Initialize(script)");
        Frames(level, 2);
        Run("world.player = nil");
        Frames(level, 2);
        EXPECT_TRUE(Value(std::string("Printed('") + level + ": no player is left, the level is lost')"));
        Run("world.entities[1] = nil world.entities[2] = nil");
        Frames(level, 2);
        EXPECT_FALSE(Value("world.won"));
        EXPECT_EQ(Value("#world.printed"), 2) << "a start line and the lost line";
    }
}
} // namespace
