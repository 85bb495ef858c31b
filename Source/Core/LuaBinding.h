#pragma once
// How reflected values travel between the engine and a Lua state: the push and pull callbacks of
// every kind of type (numbers, booleans, strings, glm tables, pointer userdata) and the struct
// getter and setter that scripts call as "Get" and "Set". Stateless: each call works on the state
// it is given, on the thread that drives that state.

#include "Core/Component.h"
#include "Core/CoreAPI.h"
#include "Core/GameObj.h"
#include "Core/LuaStateManager.h"
#include "Core/MetaTypes.h"

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <lua5.2/lua.hpp>
#include <string>
#include <type_traits>

class Entity;

namespace Lua
{
// Number conversions. Lua numbers are doubles; every narrowing is explicit and defined for all
// inputs (a NaN or an infinity gives 0).

/// The number at index rounded to the nearest integer, halves to even, as its low 32 bits.
CORE_API std::uint32_t ToRoundedBits(lua_State* L, int index);
/// The number at index truncated toward zero, as its low 32 bits.
CORE_API std::uint32_t ToTruncatedBits(lua_State* L, int index);

// Values of any registered type. A type that has no Lua form (a struct held by value, an array,
// a missing type) is reported and travels as nil; its callbacks are never called.

/// Pushes exactly one value: the value through its type's push, or nil.
CORE_API void PushValue(lua_State* L, const meta::Type* type, const void* value);
/// Reads the value at index into value through its type's pull; nothing for a type without one.
CORE_API void PullValue(lua_State* L, const meta::Type* type, void* value, int index);

// glm values: tables of their components at 1..n whose metatable is the global "Vector".

/// Pushes a new table holding the n components.
CORE_API void PushVectorComponents(lua_State* L, const float* components, int count);
/// Reads entries 1..n of the table at index (a missing or non-number entry gives 0); false,
/// reported, when there is no table there.
CORE_API bool PullVectorComponents(lua_State* L, int index, float* components, int count);

// Pointers to reflected structs: full userdata holding a LUA_POINTER, marked as the engine's own.
// The pointer of an entity or of an entity's component carries the entity's id, so that a script
// holding it after the entity is gone reaches nothing.

/// Pushes nil for a null object, else a new pointer userdata; with methods, its metatable is the
/// type's pointer metatable (reported and left without one when the class was not bound). owner
/// is the id of the entity the object is or belongs to, 0 for none.
CORE_API void PushPointer(lua_State* L, void* object, const meta::StructType* type, bool withMethods,
                          unsigned owner = 0);
/// The engine pointer userdata at index, or null for any other value (light userdata and other
/// libraries' userdata included).
CORE_API const LUA_POINTER* ToPointer(lua_State* L, int index);
/// The pointer's object while it may still be used, else null: an object of no entity always;
/// the entity itself, or a component it holds, until the entity's storage is released at the end
/// of the frame that destroyed it. Any thread.
CORE_API void* LiveObject(const LUA_POINTER& pointer);
/// Nil (or nothing) at index gives a null object; a pointer userdata whose type is expected or
/// derives from it gives its object, or null when that object's entity is destroyed (a pointer
/// kept in a component must not outlive it). Anything else is reported and false is returned.
CORE_API bool PullPointer(lua_State* L, int index, const meta::StructType* expected, void*& object);

// Pointers to basic values: light userdata.

/// Pushes the stored address as a light userdata, also when it is null.
CORE_API void BasicPointerPushToLua(lua_State* L, const void* value);
/// Stores the address of a light userdata or of a full userdata's block, else null.
CORE_API void BasicPointerSetFromLua(lua_State* L, void* value, int index);

// The struct getter and setter behind "Get" and "Set": argument 1 the pointer userdata, argument 2
// the member name (type and bases searched), argument 3 the value to set.

/// Pushes the member, or nil; returns 1.
CORE_API int GetStructMember(lua_State* L, const meta::StructType* type);
/// Reads argument 3 into the member; does nothing where the getter yields nil; returns 0.
CORE_API int SetStructMember(lua_State* L, const meta::StructType* type);

/// False for pointers that reach Lua without a metatable (entities: scripts hold them and hand them back).
template <class T> inline constexpr bool kPointerHasMethods = !std::is_same_v<std::remove_cv_t<T>, Entity>;

template <class T> const meta::StructType* StructTypeOf()
{
    return meta::Cast<meta::StructType>(meta::Instance::Get<std::remove_cv_t<T>>());
}

/// The push callback of the basic value types; "unsigned" goes as the same 32 bits read as signed.
template <class T> void ValuePushToLua(lua_State* L, const void* value);
/// The pull callback of the basic value types.
template <class T> void ValueSetFromLua(lua_State* L, void* value, int index);

/// Pushes a glm vector or quaternion as a table of its components in the order x, y, z, w.
template <class V> void PushVectorToLua(lua_State* L, const void* value)
{
    const V& v = *static_cast<const V*>(value);
    if constexpr (std::is_same_v<V, glm::quat>)
    {
        const float components[4] = {v.x, v.y, v.z, v.w};
        PushVectorComponents(L, components, 4);
    }
    else
    {
        float components[V::length()];
        for (int i = 0; i < V::length(); ++i)
            components[i] = v[i];
        PushVectorComponents(L, components, V::length());
    }
}

/// Reads a glm value from a table; a value that is no table gives zero (the quaternion: identity).
template <class V> void PullVectorFromLua(lua_State* L, void* value, int index)
{
    V& v = *static_cast<V*>(value);
    if constexpr (std::is_same_v<V, glm::quat>)
    {
        float c[4];
        if (PullVectorComponents(L, index, c, 4))
            v.x = c[0], v.y = c[1], v.z = c[2], v.w = c[3];
        else
            v.x = 0.0f, v.y = 0.0f, v.z = 0.0f, v.w = 1.0f;
    }
    else
    {
        float c[V::length()];
        if (!PullVectorComponents(L, index, c, V::length()))
        {
            v = V(0.0f);
            return;
        }
        for (int i = 0; i < V::length(); ++i)
            v[i] = c[i];
    }
}

template <class T> void ValuePushToLua(lua_State* L, const void* value)
{
    const T& v = *static_cast<const T*>(value);
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned>)
    {
        std::int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        lua_pushnumber(L, bits);
    }
    else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, unsigned short>)
        lua_pushnumber(L, v);
    else if constexpr (std::is_same_v<T, char>)
        lua_pushnumber(L, static_cast<signed char>(v));
    else if constexpr (std::is_same_v<T, bool>)
        lua_pushboolean(L, v ? 1 : 0);
    else if constexpr (std::is_same_v<T, float>)
        lua_pushnumber(L, v);
    else if constexpr (std::is_same_v<T, std::string>)
        lua_pushstring(L, v.c_str());
    else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                       std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>)
        PushVectorToLua<T>(L, value);
    else
        static_assert(!sizeof(T), "no Lua push for this type");
}

template <class T> void ValueSetFromLua(lua_State* L, void* value, int index)
{
    T& v = *static_cast<T*>(value);
    if constexpr (std::is_same_v<T, int>)
        v = static_cast<int>(ToRoundedBits(L, index));
    else if constexpr (std::is_same_v<T, unsigned>)
        v = ToTruncatedBits(L, index);
    else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, unsigned short>)
        v = static_cast<T>(static_cast<std::uint16_t>(ToTruncatedBits(L, index)));
    else if constexpr (std::is_same_v<T, char>)
        v = static_cast<char>(static_cast<std::uint8_t>(ToRoundedBits(L, index)));
    else if constexpr (std::is_same_v<T, bool>)
        v = lua_toboolean(L, index) != 0;
    else if constexpr (std::is_same_v<T, float>)
        v = static_cast<float>(lua_tonumber(L, index));
    else if constexpr (std::is_same_v<T, std::string>)
    {
        // Only strings and numbers have a text; a number is converted on a copy, so the slot
        // keeps its type
        const int type = lua_type(L, index);
        if (type != LUA_TSTRING && type != LUA_TNUMBER)
            return;
        lua_pushvalue(L, index);
        v = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                       std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>)
        PullVectorFromLua<T>(L, value, index);
    else
        static_assert(!sizeof(T), "no Lua pull for this type");
}

/// The id of the entity that a live object is or belongs to; 0 for an object of no entity.
template <class T> unsigned OwnerOf(const T* object)
{
    if constexpr (std::is_base_of_v<GameObj, T> || std::is_base_of_v<Component, T>)
        return object ? object->GetId() : 0u;
    else
        return 0u;
}

/// The push callback of "T *" for a reflected struct, class or component T.
template <class T> void PointerPushToLua(lua_State* L, const void* value)
{
    T* object;
    std::memcpy(&object, value, sizeof object);
    PushPointer(L, const_cast<std::remove_cv_t<T>*>(object), StructTypeOf<T>(), kPointerHasMethods<T>,
                OwnerOf(object));
}

/// The pull callback of "T *"; a value of another type leaves the pointer as it was.
template <class T> void PointerSetFromLua(lua_State* L, void* value, int index)
{
    void* object = nullptr;
    if (!PullPointer(L, index, StructTypeOf<T>(), object))
        return;
    T* typed = static_cast<T*>(object);
    std::memcpy(value, &typed, sizeof typed);
}

/// "Get" of the struct type T: pointer:Get(name).
template <class T> int StructLuaGetter(lua_State* L)
{
    return GetStructMember(L, StructTypeOf<T>());
}

/// "Set" of the struct type T: pointer:Set(name, value).
template <class T> int StructLuaSetter(lua_State* L)
{
    return SetStructMember(L, StructTypeOf<T>());
}
} // namespace Lua
