#include "Core/LuaBinding.h"

#include "Base/AssertHandler.h"
#include "Core/Entity.h"

#include <cmath>
#include <new>

namespace Lua
{
namespace
{
// Every pointer userdata carries the table under this registry key as its user value. That tells
// it from other libraries' userdata of the same size (an io file handle, say), whose block must
// never be read as a pointer.
const char kPointerMarkerKey = 0;

// The low 32 bits of an integral number, modulo 2^32; 0 when it is not finite.
std::uint32_t LowBits(lua_Number integral)
{
    if (!std::isfinite(integral))
        return 0;
    constexpr lua_Number modulus = 4294967296.0;
    lua_Number wrapped = std::fmod(integral, modulus);
    if (wrapped < 0)
        wrapped += modulus;
    return static_cast<std::uint32_t>(wrapped);
}

// Struct and array values only travel through pointers; a missing type has no form at all.
bool HasLuaConversion(const meta::Type* type)
{
    return type && !type->IsDataType(meta::e_dtStructType) && !type->IsDataType(meta::e_dtArrayType);
}

void PushPointerMarker(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kPointerMarkerKey);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kPointerMarkerKey);
}

// The object and member that arguments 1 and 2 of "Get" and "Set" name; null when there is none.
const meta::Member* FindMember(lua_State* L, const meta::StructType* type, char*& object)
{
    // A non-userdata goes quietly; a userdata that is not a pointer of this type is reported
    if (!lua_isuserdata(L, 1))
        return nullptr;
    const LUA_POINTER* pointer = ToPointer(L, 1);
    if (!pointer || !type || !pointer->type || !pointer->type->IsBaseClass(type))
    {
        ASSERT_AT(false, "!\"Pointer types do not match\"", "LuaStateManager", __LINE__);
        return nullptr;
    }
    // The object of an entity that is gone reads as nil and takes nothing
    void* live = LiveObject(*pointer);
    if (!live)
        return nullptr;

    // The name, taken from a copy so that a number argument keeps its type, into a buffer that
    // scripts calling "Get" every frame do not reallocate
    const int nameType = lua_type(L, 2);
    if (nameType != LUA_TSTRING && nameType != LUA_TNUMBER)
        return nullptr;
    lua_pushvalue(L, 2);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    thread_local std::string name;
    name.assign(text, length);
    lua_pop(L, 1);

    object = static_cast<char*>(live);
    return type->GetMember(name);
}
} // namespace

std::uint32_t ToRoundedBits(lua_State* L, int index)
{
    // The default rounding mode rounds halves to even
    return LowBits(std::nearbyint(lua_tonumber(L, index)));
}

std::uint32_t ToTruncatedBits(lua_State* L, int index)
{
    return LowBits(std::trunc(lua_tonumber(L, index)));
}

void PushValue(lua_State* L, const meta::Type* type, const void* value)
{
    if (!HasLuaConversion(type))
    {
        ASSERT_AT(false, "!\"Type has no Lua conversion\"", "LuaStateManager", __LINE__);
        lua_pushnil(L);
        return;
    }

    // A push callback that the kind lacks is reported by the type; the value then goes as nil
    const int top = lua_gettop(L);
    type->PushToLua(L, value);
    if (lua_gettop(L) == top)
        lua_pushnil(L);
    else if (lua_gettop(L) > top + 1)
        lua_settop(L, top + 1);
}

void PullValue(lua_State* L, const meta::Type* type, void* value, int index)
{
    if (!HasLuaConversion(type))
    {
        ASSERT_AT(false, "!\"Type has no Lua conversion\"", "LuaStateManager", __LINE__);
        return;
    }
    type->SetFromLua(L, value, index);
}

void PushVectorComponents(lua_State* L, const float* components, int count)
{
    if (!lua_checkstack(L, 2))
    {
        ASSERT_AT(false, "lua_checkstack(L, 2)", "LuaStateManager", __LINE__);
        return;
    }
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i)
    {
        lua_pushnumber(L, components[i]);
        lua_rawseti(L, -2, i + 1);
    }

    // The global "Vector", read raw so that no metamethod of the globals can raise an error here
    if (!lua_checkstack(L, 2))
    {
        ASSERT_AT(false, "lua_checkstack(L, 2)", "LuaStateManager", __LINE__);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "Vector");
    lua_rawget(L, -2);
    lua_remove(L, -2);
    ASSERT_AT(lua_istable(L, -1), "lua_istable(L, -1)", "LuaStateManager", __LINE__);
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

bool PullVectorComponents(lua_State* L, int index, float* components, int count)
{
    ASSERT_AT(lua_istable(L, index), "lua_istable(L, index)", "LuaStateManager", __LINE__);
    if (!lua_istable(L, index))
        return false;
    index = lua_absindex(L, index);
    for (int i = 0; i < count; ++i)
    {
        lua_rawgeti(L, index, i + 1);
        components[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

void PushPointer(lua_State* L, void* object, const meta::StructType* type, bool withMethods, unsigned owner)
{
    if (!object)
    {
        lua_pushnil(L);
        return;
    }
    if (!lua_checkstack(L, 3))
    {
        ASSERT_AT(false, "lua_checkstack(L, 3)", "LuaStateManager", __LINE__);
        return;
    }

    // A new userdata per push, marked as the engine's own
    new (lua_newuserdata(L, sizeof(LUA_POINTER))) LUA_POINTER{object, type, owner};
    PushPointerMarker(L);
    lua_setuservalue(L, -2);
    if (!withMethods)
        return;

    if (type && type->GetPointerMetatableName())
        luaL_getmetatable(L, type->GetPointerMetatableName());
    else
        lua_pushnil(L);
    ASSERT_AT(lua_istable(L, -1), "lua_istable(L, -1)", "LuaStateManager", __LINE__);
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

const LUA_POINTER* ToPointer(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) != sizeof(LUA_POINTER))
        return nullptr;
    if (!lua_checkstack(L, 2))
        return nullptr;
    index = lua_absindex(L, index);
    lua_getuservalue(L, index);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kPointerMarkerKey);
    const bool marked = lua_istable(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return marked ? static_cast<const LUA_POINTER*>(lua_touserdata(L, index)) : nullptr;
}

void* LiveObject(const LUA_POINTER& pointer)
{
    if (pointer.owner == 0 || !pointer.object)
        return pointer.object;

    // The id still names a game object until its storage goes back to the pool; a slot used
    // again holds an object of another id.
    GameObj* owner = GameObj::LookUpGameObj(pointer.owner);
    if (!owner)
        return nullptr;
    if (dynamic_cast<void*>(owner) == pointer.object)
        return pointer.object;
    const Entity* entity = dynamic_cast<const Entity*>(owner);
    if (!entity)
        return nullptr;
    for (const auto& [type, component] : entity->m_components)
        if (component && dynamic_cast<void*>(component) == pointer.object)
            return pointer.object;
    return nullptr;
}

bool PullPointer(lua_State* L, int index, const meta::StructType* expected, void*& object)
{
    if (lua_isnoneornil(L, index))
    {
        object = nullptr;
        return true;
    }
    const LUA_POINTER* pointer = ToPointer(L, index);
    if (pointer && expected && pointer->type && pointer->type->IsBaseClass(expected))
    {
        // Kept in a member, a pointer to an entity on its way out would outlive it
        const GameObj* owner = pointer->owner ? GameObj::LookUpGameObj(pointer->owner) : nullptr;
        object = owner && owner->IsDestroyed() ? nullptr : LiveObject(*pointer);
        return true;
    }
    ASSERT_AT(false, "!\"Pointer types do not match\"", "LuaStateManager", __LINE__);
    return false;
}

void BasicPointerPushToLua(lua_State* L, const void* value)
{
    void* address;
    std::memcpy(&address, value, sizeof address);
    lua_pushlightuserdata(L, address);
}

void BasicPointerSetFromLua(lua_State* L, void* value, int index)
{
    void* address = lua_touserdata(L, index);
    std::memcpy(value, &address, sizeof address);
}

int GetStructMember(lua_State* L, const meta::StructType* type)
{
    char* object = nullptr;
    const meta::Member* member = FindMember(L, type, object);
    if (member)
        PushValue(L, member->GetType(), object + member->GetOffset());
    else
        lua_pushnil(L);
    return 1;
}

int SetStructMember(lua_State* L, const meta::StructType* type)
{
    char* object = nullptr;
    const meta::Member* member = FindMember(L, type, object);
    if (member)
        PullValue(L, member->GetType(), object + member->GetOffset(), 3);
    return 0;
}
} // namespace Lua
