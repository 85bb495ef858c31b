#pragma once
// The gameplay tests that reach the entity scripts' Lua state: chunks run in it as scripts run,
// globals read back, entities handed over as the Script routine hands them.

#include "Core/LuaBinding.h"
#include "Game/ScriptRoutine.h"
#include "Tests/Game/GameTest.h"

#include <lua5.2/lua.hpp>
#include <string>

namespace Testing
{
class ScriptTest : public GameTest
{
protected:
    ScriptRoutine& Scripts() { return Get<ScriptRoutine>("ScriptRoutine"); }
    lua_State* L() { return Scripts().GetScriptState().GetLuaState(); }

    /// Runs a chunk in the scripts' state; a Lua error fails the test.
    void Lua(const std::string& code)
    {
        if (luaL_dostring(L(), code.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(L(), -1) << "\nin: " << code;
            lua_pop(L(), 1);
        }
    }
    double Number(const char* global)
    {
        lua_getglobal(L(), global);
        const double value = lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        return value;
    }
    bool Flag(const char* global)
    {
        lua_getglobal(L(), global);
        const bool value = lua_toboolean(L(), -1) != 0;
        lua_pop(L(), 1);
        return value;
    }
    /// The engine pointer in a global; null for nil or anything else.
    template <class T> T* Pointer(const char* global)
    {
        lua_getglobal(L(), global);
        const Lua::LUA_POINTER* pointer = Lua::ToPointer(L(), -1);
        lua_pop(L(), 1);
        return pointer ? static_cast<T*>(pointer->object) : nullptr;
    }
    /// Hands the entity to Lua under a global name, as the routine hands it to a script.
    void SetEntity(const char* global, Entity* entity)
    {
        Lua::PointerPushToLua<Entity>(L(), &entity);
        lua_setglobal(L(), global);
    }

    /// A clone whose script is named; announced to the Script routine only when asked.
    Entity* Scripted(const std::string& scriptName, const std::string& prototype = "SCRIPT")
    {
        Entity* entity = Clone(prototype);
        entity->GetComponent<ScriptComponent>()->scriptName = scriptName;
        return entity;
    }
    /// Destroys the entity as the end of a frame does: marked, announced gone, released.
    void Destroy(Entity* entity)
    {
        D().MarkEntityDestroy(entity);
        ReleaseFlaggedGameObjs();
    }
};
} // namespace Testing
