#pragma once
// What a test tree script leaves in the tree manager's Lua state. Main thread, between frames.

#include "Core/BTManager.h"
#include "Core/LuaStateManager.h"

namespace Testing
{
/// The number a global of the tree manager's state holds; 0 when it holds none.
inline double TreeGlobalNumber(const char* name)
{
    lua_State* L = BTManager::Get().GetLuaState()->GetLuaState();
    lua_getglobal(L, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}
} // namespace Testing
