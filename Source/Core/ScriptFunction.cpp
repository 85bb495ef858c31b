/*
 * Fetches pointer and string arguments from the Lua stack, giving null or "" for values of the
 * wrong type.
 */
#include "Core/ScriptFunction.h"

#include "Base/AssertHandler.h"

namespace meta
{
namespace ScriptDetail
{
void* ReadPointerArgument(lua_State* L, int index, const StructType* expected)
{
    if (lua_isnoneornil(L, index))
        return nullptr;

    // Only the engine's own pointer userdata carry a type to check against
    const Lua::LUA_POINTER* pointer = Lua::ToPointer(L, index);
    // A null expected type falls through to the assert; a gone entity returns null before it.
    if (pointer && pointer->type && expected && pointer->type->IsBaseClass(expected))
        return Lua::LiveObject(*pointer);
    ASSERT_AT(false, "!\"Pointer types are not compatible!\"", __FILE__, __LINE__);
    return nullptr;
}

const char* ReadStringArgument(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return "";
    // Rewrites a number's stack slot as a string, which keeps the returned text alive.
    const char* text = lua_tolstring(L, index, nullptr);
    return text ? text : "";
}
} // namespace ScriptDetail
} // namespace meta
