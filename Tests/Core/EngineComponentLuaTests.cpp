// The engine's own components as scripts see them through the registered types' "Get" and "Set".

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
class EngineComponentLuaTest : public Testing::CheckedTest
{
protected:
    EngineComponentLuaTest()
    {
        m_dir.Write("Scripts/Vector.lua", "Vector = {}\n");
        m_lua = std::make_unique<Lua::LuaStateManager>();
    }

    lua_State* L() const { return m_lua->GetLuaState(); }

    /// Binds T's class and sets the global to a pointer to object.
    template <class T> void Share(const char* global, T* object)
    {
        const meta::StructType* type = Lua::StructTypeOf<T>();
        ASSERT_NE(type, nullptr);
        m_lua->BindClass(type);
        Lua::PointerPushToLua<T>(L(), &object);
        lua_setglobal(L(), global);
    }

    /// Runs a chunk and returns the global "result" as text ("nil" for nil).
    std::string Run(const std::string& code)
    {
        if (luaL_dostring(L(), code.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << "Lua error: " << lua_tostring(L(), -1);
            lua_settop(L(), 0);
            return {};
        }
        lua_getglobal(L(), "result");
        const std::string text = lua_isnil(L(), -1) ? "nil" : luaL_tolstring(L(), -1, nullptr);
        lua_settop(L(), 0);
        return text;
    }

    Testing::ScratchDir m_dir;
    std::unique_ptr<Lua::LuaStateManager> m_lua;
};

TEST_F(EngineComponentLuaTest, GameSettingsShowsItsFourReflectedMembers)
{
    GameSettings settings;
    Entity* const player = reinterpret_cast<Entity*>(&settings);
    settings.playerEntity = player;
    Share("settings", &settings);

    EXPECT_EQ(Run("result = settings:Get('nextLevel')"), "LevelA");
    Run("settings:Set('godMode', true)");
    EXPECT_TRUE(settings.godMode);
    Run("settings:Set('newState', 3)");
    EXPECT_EQ(settings.newState, e_game);

    // The unreflected entity pointer is not there for scripts, in either direction.
    EXPECT_EQ(Run("result = settings:Get('playerEntity')"), "nil");
    Run("settings:Set('playerEntity', settings)");
    EXPECT_EQ(settings.playerEntity, player);
}

TEST_F(EngineComponentLuaTest, CameraBehaviorReadsNoBehaviorAsMinusOne)
{
    CameraComponent camera;
    camera.defaultBehavior.behaviorType = e_noBehavior;
    Share("behavior", &camera.defaultBehavior);
    EXPECT_EQ(Run("result = behavior:Get('behaviorType')"), "-1");
    Run("behavior:Set('behaviorType', 2)");
    EXPECT_EQ(camera.defaultBehavior.behaviorType, e_fixedCamera);
}

TEST_F(EngineComponentLuaTest, DefaultBehaviorHeldByValueReadsAsNil)
{
    CameraComponent camera;
    camera.defaultBehavior.smoothing = 3.0f;
    Share("camera", &camera);
    // A struct held by value has no Lua form of its own: reported, and nil for the script.
    EXPECT_EQ(Run("result = camera:Get('defaultBehavior')"), "nil");
    EXPECT_TRUE(Expect("!\"Type has no Lua conversion\""));
    EXPECT_EQ(camera.defaultBehavior.smoothing, 3.0f);
}
} // namespace
