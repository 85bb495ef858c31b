/*
 * Drives one Lua state: reflected types become metatables in the Lua registry, enums and C
 * functions become globals, and script files and global functions run under lua_pcall. Global
 * reads go through PushGlobal, which leaves one value for its caller to pop; writes go through
 * SetGlobal, which consumes the value its caller pushed. Failures under lua_pcall end in
 * PrintError, which also removes the error value, so the stack returns to its earlier height. If
 * lua_newstate fails, the state pointer stays null and the public methods that need it do nothing.
 */
#include "Core/LuaStateManager.h"

#include "Core/AnyType.h"
#include "Base/AssertHandler.h"
#include "Core/LuaBinding.h"
#include "Core/MetaTypes.h"
#include "Base/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Lua
{
const char* const LuaStateManager::m_globalTableName = "Velmor";
// The two prefixes must differ, because both metatables of a type live in the same registry: for
// "Foo" the keys are "Velmor.GetFoo" and "Velmor.pGetFoo".
const char* const LuaStateManager::m_classMetatablePrefix = "Velmor.Get";
const char* const LuaStateManager::m_pointerMetatablePrefix = "Velmor.pGet";

namespace
{
// The engine's allocator: Lua's blocks come from realloc and go back to free.
void* LuaAlloc(void* /*userData*/, void* block, size_t /*oldSize*/, size_t newSize)
{
    // Lua requires a null return for size zero, while realloc with size zero may return a block on
    // some platforms. A null block needs no case of its own: free ignores it and realloc then
    // allocates.
    if (newSize == 0)
    {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

// Runs inside a protected call, so that a global look-up through an erroring __index cannot
// abort the process.
int LookUpGlobal(lua_State* L)
{
    // The name arrives as argument 1 and the looked-up value lands on top, where the return count
    // of 1 picks it up.
    lua_getglobal(L, lua_tostring(L, 1));
    return 1;
}

// prefix + name in one malloc'd string; a null name counts as empty.
char* JoinMetatableName(const char* prefix, const char* typeName)
{
    const char* name = typeName ? typeName : "";
    const std::size_t prefixLength = std::strlen(prefix);
    const std::size_t nameLength = std::strlen(name);
    // The extra byte holds the terminator: "Velmor.Get" and "Foo" take 10 + 3 + 1 = 14 bytes. The
    // second memcpy brings the terminator along from the name.
    char* result = static_cast<char*>(std::malloc(prefixLength + nameLength + 1));
    if (!result)
        return nullptr;
    std::memcpy(result, prefix, prefixLength);
    std::memcpy(result + prefixLength, name, nameLength + 1);
    return result;
}
} // namespace

LuaStateManager::LuaStateManager() : m_luaState(lua_newstate(LuaAlloc, nullptr))
{
    BASE_ASSERT(m_luaState != nullptr);
    if (!m_luaState)
        return;
    // The libraries must be open before the script runs, since its top-level code may already use
    // them.
    luaL_openlibs(m_luaState);
    Run("Scripts/Vector.lua");
}

LuaStateManager::~LuaStateManager()
{
    if (m_luaState)
        lua_close(m_luaState);
}

void LuaStateManager::BindFunction(const meta::Function* function) const
{
    BASE_ASSERT(function != nullptr);
    if (function)
        BindFunction(function->GetLuaFunction(), function->GetName());
}

void LuaStateManager::BindFunction(lua_CFunction function, const char* name) const
{
    BASE_ASSERT(function != nullptr && name != nullptr);
    if (!m_luaState || !function || !name)
        return;
    if (!lua_checkstack(m_luaState, 1))
    {
        ASSERT_AT(false, "lua_checkstack(m_luaState, 1)", "LuaStateManager", __LINE__);
        return;
    }
    lua_pushcfunction(m_luaState, function);
    // SetGlobal pops the function even when it finds no room, so the stack is balanced on both
    // paths.
    SetGlobal(name);
}

void LuaStateManager::BindClass(const meta::StructType* type)
{
    BASE_ASSERT(type != nullptr);
    if (!m_luaState || !type)
        return;
    // Types are compared by address, not by name.
    if (std::find(m_boundTypes.begin(), m_boundTypes.end(), type) != m_boundTypes.end())
        return;

    // A type that finds no room is left unbound, so that a later call can bind it.
    if (!lua_checkstack(m_luaState, 4))
    {
        ASSERT_AT(false, "lua_checkstack(m_luaState, 4)", "LuaStateManager", __LINE__);
        return;
    }
    // Entered before any recursion, so that a type reached again through its own members, directly
    // or in a cycle, returns at the search above instead of recursing forever.
    m_boundTypes.push_back(type);

    // The base goes first: its method table continues the look-up of this type's.
    const meta::StructType* base = type->GetBaseClass();
    if (base)
        BindClass(base);

    // Class metatable C: its __index is itself, or the base's method table when the base has one
    lua_State* L = m_luaState;
    luaL_newmetatable(L, type->GetClassMetatableName());
    bool baseMethods = false;
    if (base)
    {
        // When the base could not be bound, this pushes nil instead of a table; the nil branch
        // then keeps lua_getfield from indexing it.
        luaL_getmetatable(L, base->GetPointerMetatableName());
        if (lua_istable(L, -1))
            lua_getfield(L, -1, "__index");
        else
            lua_pushnil(L);
        // Drops the base's pointer metatable from under the fetched field, leaving C and the
        // candidate table.
        lua_remove(L, -2);
        baseMethods = lua_istable(L, -1);
        if (!baseMethods)
            lua_pop(L, 1);
    }
    // With no base methods, C is its own __index. C has no metatable, so a look-up that misses
    // there ends with nil.
    if (!baseMethods)
        lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");

    // Pointer metatable P and method table T with "Get", "Set" and the member functions
    luaL_newmetatable(L, type->GetPointerMetatableName());
    lua_newtable(L);
    // A missing getter or setter is reported, but the rest of the type is still bound without that
    // entry.
    BASE_ASSERT(type->LuaGetter() != nullptr && type->LuaSetter() != nullptr);
    if (type->LuaGetter())
    {
        lua_pushcfunction(L, type->LuaGetter());
        lua_setfield(L, -2, "Get");
    }
    if (type->LuaSetter())
    {
        lua_pushcfunction(L, type->LuaSetter());
        lua_setfield(L, -2, "Set");
    }
    // Only class types carry member functions. They are stored after the accessors, so one named
    // "Get" or "Set" replaces the accessor.
    if (const meta::ClassType* classType = meta::Cast<meta::ClassType>(type))
    {
        for (const auto& [name, function] : classType->GetAllMemberFunctions())
        {
            if (!function || !function->GetLuaFunction())
                continue;
            lua_pushcfunction(L, function->GetLuaFunction());
            lua_setfield(L, -2, name.c_str());
        }
    }

    // T takes C as metatable and becomes P's __index
    lua_pushvalue(L, -3);
    // The stack is now C, P, T, C. A method look-up on a pointer goes from P's __index to T, then
    // through T's metatable C to the base's T, and so on up the chain.
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "__index");
    // C and P stay alive through the registry, and T through P.
    lua_pop(L, 2);

    // Member types: structs are bound as classes, enums as global tables
    for (const auto& [name, member] : type->GetAllMembers())
    {
        // Basic, pointer and array member types match neither cast below and are passed over.
        const meta::Type* memberType = member ? member->GetType() : nullptr;
        if (const meta::StructType* structType = meta::Cast<meta::StructType>(memberType))
            BindClass(structType);
        else if (const meta::EnumType* enumType = meta::Cast<meta::EnumType>(memberType))
            BindEnum(enumType);
    }
}

void LuaStateManager::BindEnum(const meta::EnumType* type) const
{
    BASE_ASSERT(type != nullptr);
    if (!m_luaState || !type)
        return;
    if (!lua_checkstack(m_luaState, 3))
    {
        ASSERT_AT(false, "lua_checkstack(m_luaState, 3)", "LuaStateManager", __LINE__);
        return;
    }
    lua_newtable(m_luaState);
    for (const auto& [name, enumerator] : type->GetAllMembers())
    {
        if (!enumerator)
            continue;
        // The cast fixes the sign whatever the platform's char is: the byte 0xFF reads as -1 in
        // scripts, and values span -128 to 127.
        lua_pushnumber(m_luaState, static_cast<signed char>(enumerator->GetValue()));
        lua_setfield(m_luaState, -2, name.c_str());
    }
    SetGlobal(type->GetName());
}

bool LuaStateManager::FunctionExists(const char* name) const
{
    BASE_ASSERT(name != nullptr);
    if (!m_luaState || !name)
        return false;
    if (!PushGlobal(name))
        return false;
    // Tables or userdata with a __call metamethod count as not existing here, although lua_pcall
    // could call them.
    const bool exists = lua_isfunction(m_luaState, -1);
    lua_pop(m_luaState, 1);
    return exists;
}

void LuaStateManager::CallFunction(const char* name) const
{
    BASE_ASSERT(name != nullptr);
    if (!m_luaState || !name)
        return;
    if (!PushGlobal(name))
        return;
    // A value that is not a function is reported, yet the call goes ahead; lua_pcall then fails
    // with an ordinary Lua error, which is printed.
    ASSERT_AT(lua_isfunction(m_luaState, -1), "lua_isfunction(m_luaState, -1)", "LuaStateManager", 220);
    if (lua_pcall(m_luaState, 0, 0, 0) != LUA_OK)
        PrintError();
}

void LuaStateManager::CallFunction(const char* name, meta::Arguments& args, bool result) const
{
    ASSERT_AT(args.Size() > 0, "args.Size() > 0", "LuaStateManager", 218);
    BASE_ASSERT(name != nullptr);
    if (!m_luaState || !name)
        return;
    // An empty pack is reported above but still leads to a call without arguments.
    const int count = std::max(args.Size(), 0);

    if (!PushGlobal(name))
        return;
    ASSERT_AT(lua_isfunction(m_luaState, -1), "lua_isfunction(m_luaState, -1)", "LuaStateManager", 220);
    // The function is already on the stack, so the failure path has to pop it.
    if (!lua_checkstack(m_luaState, count))
    {
        ASSERT_AT(false, "lua_checkstack(m_luaState, args.Size())", "LuaStateManager", __LINE__);
        lua_pop(m_luaState, 1);
        return;
    }

    // Exactly one value per slot: a value that has no Lua form goes as nil
    for (int i = 0; i < count; ++i)
        PushValue(m_luaState, args[i].GetMetaData(), args[i].GetData());

    // Removes the function and its arguments in either outcome. With result true exactly one value
    // remains: a function returning nothing yields nil, and further results are dropped.
    if (lua_pcall(m_luaState, count, result ? 1 : 0, 0) != LUA_OK)
        PrintError();
}

void LuaStateManager::GetGlobalTable() const
{
    if (!m_luaState)
        return;
    // With no room, nothing is pushed and the caller finds the stack as it was.
    if (!PushGlobal(m_globalTableName))
        return;
    if (lua_istable(m_luaState, -1))
        return;
    lua_pop(m_luaState, 1);
    lua_newtable(m_luaState);
    // SetGlobal consumes one reference, so the copy goes to the global and the original stays on
    // top for the caller.
    lua_pushvalue(m_luaState, -1);
    SetGlobal(m_globalTableName);
}

void LuaStateManager::Run(const char* path) const
{
    BASE_ASSERT(path != nullptr);
    if (!m_luaState || !path)
        return;
    const std::string file = NormalizePath(path);
    // A failed load skips the call. Either failure leaves exactly one error value, so a single
    // PrintError serves both.
    if (luaL_loadfile(m_luaState, file.c_str()) != LUA_OK || lua_pcall(m_luaState, 0, 0, 0) != LUA_OK)
        PrintError();
}

void LuaStateManager::RunLuaGarbageCollect() const
{
    if (m_luaState)
        lua_gc(m_luaState, LUA_GCCOLLECT, 0);
}

char* LuaStateManager::GetClassMetatableName(const char* typeName)
{
    return JoinMetatableName(m_classMetatablePrefix, typeName);
}

char* LuaStateManager::GetPointerMetatableName(const char* typeName)
{
    return JoinMetatableName(m_pointerMetatablePrefix, typeName);
}

bool LuaStateManager::PushGlobal(const char* name) const
{
    // One slot for the look-up function and one for the name; the result reuses them.
    if (!lua_checkstack(m_luaState, 2))
    {
        ASSERT_AT(false, "lua_checkstack(m_luaState, 2)", "LuaStateManager", __LINE__);
        return false;
    }
    lua_pushcfunction(m_luaState, LookUpGlobal);
    lua_pushstring(m_luaState, name);
    if (lua_pcall(m_luaState, 1, 1, 0) != LUA_OK)
    {
        PrintError();
        // Takes the slot of the printed error, so that a true return means exactly one pushed
        // value and callers can pop one without asking.
        lua_pushnil(m_luaState);
    }
    return true;
}

void LuaStateManager::SetGlobal(const char* name) const
{
    // Raw, so that a script's __newindex on the globals cannot raise an unprotected error
    if (!lua_checkstack(m_luaState, 3))
    {
        ASSERT_AT(false, "lua_checkstack(m_luaState, 3)", "LuaStateManager", __LINE__);
        // The value is dropped here too, keeping the promise that the caller's push is consumed.
        lua_pop(m_luaState, 1);
        return;
    }
    lua_rawgeti(m_luaState, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(m_luaState, name);
    // The stack is value, globals, name, so -3 is the value. After the copy, -3 is the globals
    // table that lua_rawset writes to, and the final pop removes that table and the original
    // value.
    lua_pushvalue(m_luaState, -3);
    lua_rawset(m_luaState, -3);
    lua_pop(m_luaState, 2);
}

void LuaStateManager::PrintError() const
{
    // Strings and numbers print as text; any other error value by its type, without metamethods
    size_t length = 0;
    const int type = lua_type(m_luaState, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        // lua_tolstring turns a number into a string in place, so it works on a copy. The text
        // belongs to that copy, which is popped only after the write.
        lua_pushvalue(m_luaState, -1);
        const char* text = lua_tolstring(m_luaState, -1, &length);
        // Written by length, so a message with embedded zero bytes comes out whole.
        std::fwrite(text, 1, length, stdout);
        std::fputc('\n', stdout);
        lua_pop(m_luaState, 1);
    }
    else
    {
        std::printf("(error object is a %s value)\n", lua_typename(m_luaState, type));
    }
    std::fflush(stdout);
    // Removes the error value itself; callers must not pop it again.
    lua_pop(m_luaState, 1);
}
} // namespace Lua
