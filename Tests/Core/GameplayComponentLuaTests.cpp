// Gameplay components as scripts and tree leaves see them: reflected members by name, negative
// enum bytes as -1, and nothing of the unreflected tree state.

#include "Core/Components.h"
#include "Core/LuaBinding.h"
#include "Core/LuaStateManager.h"
#include "Tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>
#include <memory>
#include <string>

namespace
{
// Checks how Lua code sees reflected component members. Share binds a component's class and puts a
// pointer to a local object into a Lua global; Run then executes a chunk that calls Get or Set by
// member name. Since the global points at the test's own object, a Set shows up directly in the
// C++ member. Share has to come before the chunk that uses the global, and the object must outlive
// that use.
class GameplayLuaTest : public Testing::CheckedTest
{
protected:
    GameplayLuaTest()
    {
        // The script is written first, so it is already in the folder while the manager is being
        // constructed.
        m_dir.Write("Scripts/Vector.lua", "Vector = {}\n");
        m_lua = std::make_unique<Lua::LuaStateManager>();
    }

    /// Binds T's class and sets the global to a pointer to object.
    template <class T> void Share(const char* global, T* object)
    {
        const meta::StructType* type = Lua::StructTypeOf<T>();
        // On failure this leaves only Share: the global stays unset and the calling test goes on.
        ASSERT_NE(type, nullptr);
        m_lua->BindClass(type);
        Lua::PointerPushToLua<T>(m_lua->GetLuaState(), &object);
        lua_setglobal(m_lua->GetLuaState(), global);
    }

    /// Runs a chunk and returns the global "result" as text ("nil" for nil).
    std::string Run(const std::string& code)
    {
        lua_State* L = m_lua->GetLuaState();
        // A failed load or call leaves its message on the stack; it is reported and then cleared,
        // so the next Run starts with an empty stack.
        if (luaL_dostring(L, code.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << "Lua error: " << lua_tostring(L, -1);
            lua_settop(L, 0);
            return {};
        }
        // The global outlives the chunk. A chunk that only calls Set returns the earlier result,
        // which is why such calls ignore the return value.
        lua_getglobal(L, "result");
        // The text is copied into a std::string before the stack is cleared, because Lua may free
        // its own string once nothing refers to it.
        const std::string text = lua_isnil(L, -1) ? "nil" : luaL_tolstring(L, -1, nullptr);
        lua_settop(L, 0);
        return text;
    }

    // Declared before m_lua and therefore destroyed after it, so the folder outlasts the Lua
    // state.
    Testing::ScratchDir m_dir;
    std::unique_ptr<Lua::LuaStateManager> m_lua;
};
} // namespace

TEST_F(GameplayLuaTest, ControllerAndInventoryReadNegativeBytesAsMinusOne)
{
    CharacterController controller;
    // The flag is stored as the byte 0xFF. Read as unsigned it would reach the script as 255
    // instead of -1.
    controller.xCollisionFlag = e_negCFlag;
    Share("controller", &controller);
    EXPECT_EQ(Run("result = controller:Get('xCollisionFlag')"), "-1");
    EXPECT_EQ(Run("result = controller:Get('grounded')"), "true");
    // Scripts set enum members by number: 2 becomes e_knockbackControl.
    Run("controller:Set('positionLock', true) controller:Set('controllerState', 2)");
    EXPECT_TRUE(controller.positionLock);
    EXPECT_EQ(controller.controllerState, e_knockbackControl);

    Inventory inventory;
    Share("inventory", &inventory);
    EXPECT_EQ(Run("result = inventory:Get('currentAttackType')"), "-1");
    Run("inventory:Set('invisible', true)");
    EXPECT_TRUE(inventory.invisible);
}

TEST_F(GameplayLuaTest, WeaponShowsItsMembersButNotItsTreeState)
{
    Weapon weapon;
    // 0.75 and 1.5 have exact binary forms, so the text and the float can be compared for
    // equality.
    weapon.nozzleHeight = 0.75f;
    Share("weapon", &weapon);
    EXPECT_EQ(Run("result = weapon:Get('nozzleHeight')"), "0.75");
    Run("weapon:Set('fullyCharged', true) weapon:Set('cooldownLeft', 1.5)");
    EXPECT_TRUE(weapon.fullyCharged);
    EXPECT_EQ(weapon.cooldownLeft, 1.5f);

    // An unreflected name gives nil and not a Lua error; an error would make Run report a failure.
    EXPECT_EQ(Run("result = weapon:Get('blackboard')"), "nil");
    EXPECT_EQ(Run("result = weapon:Get('behaviorTreeRoot')"), "nil");
    // Writing to an unreflected name must neither raise an error nor reach the C++ pointer.
    Run("weapon:Set('blackboard', weapon)");
    EXPECT_EQ(weapon.blackboard, nullptr);
}

TEST_F(GameplayLuaTest, BossTreeLeavesDriveTheMovers)
{
    TranslatorComponent translator;
    RotatorComponent rotator;
    CameraShakeComponent shake;
    Share("translator", &translator);
    Share("rotator", &rotator);
    Share("shake", &shake);
    Run("translator:Set('mode', 2) translator:Set('duration', 1.0) translator:Set('usePhysics', true)"
        " rotator:Set('mode', 7) rotator:Set('target', 12) shake:Set('timer', 0.5)");
    EXPECT_EQ(translator.mode, tm_PositionDuration);
    // Setting mode leaves activeMode as it was, so a script's request and the active mode are
    // separate values.
    EXPECT_EQ(translator.activeMode, tm_None);
    EXPECT_EQ(translator.duration, 1.0f);
    EXPECT_TRUE(translator.usePhysics);
    EXPECT_EQ(rotator.mode, rm_LookEntitySpeed);
    EXPECT_EQ(rotator.target, 12u);
    EXPECT_EQ(shake.timer, 0.5f);
    // The chunk above sets only timer, so this is the default decay. Lua 5.2 prints a whole number
    // without a decimal point.
    EXPECT_EQ(Run("result = shake:Get('decay')"), "1");
}
