#pragma once
// The Lua binding of the engine: one Lua state per manager, into which reflected classes, enums and
// script-callable functions are bound, and through which script files run and Lua functions are
// called with reflected arguments.

#include "Core/CoreAPI.h"

#include <lua5.2/lua.hpp>
#include <vector>

namespace meta
{
class Arguments;
class EnumType;
class Function;
class StructType;
} // namespace meta

namespace Lua
{
/// The block of a full userdata that stands for a pointer to a reflected struct, class or component.
struct LUA_POINTER
{
    /// Not owned: collecting the userdata does nothing to the object.
    void* object;
    /// The meta type of the pointer that was pushed.
    const meta::StructType* type;
    /// Id of the entity that the object is or belongs to, taken when it was pushed; 0 for an
    /// object of no entity. A script may keep the userdata past that entity's end, so the object
    /// is reached only while the entity still holds it.
    unsigned owner = 0;
};

// Owns one Lua state with every standard library and binds reflected classes, enums and functions
// into it. A state is driven by one thread at a time and takes no lock; the static name helpers
// touch no state and may be called from any thread.
class CORE_API LuaStateManager
{
public:
    /// Opens a state with the engine's allocator and every standard library, then runs
    /// "Scripts/Vector.lua", which defines the metatable of glm values.
    LuaStateManager();
    ~LuaStateManager();
    LuaStateManager(const LuaStateManager&) = delete;
    LuaStateManager& operator=(const LuaStateManager&) = delete;

    lua_State* GetLuaState() const { return m_luaState; }

    /// Sets the global named after the function to its Lua C function.
    void BindFunction(const meta::Function* function) const;
    void BindFunction(lua_CFunction function, const char* name) const;
    /// Registers the pointer and class metatables of the type (once per state), then binds the
    /// struct and enum types of its members.
    void BindClass(const meta::StructType* type);
    /// Replaces the global named after the enum with a table from enumerator names to values.
    void BindEnum(const meta::EnumType* type) const;

    /// True when the global of that name is a function.
    bool FunctionExists(const char* name) const;
    /// Calls the global function with no arguments and no results.
    void CallFunction(const char* name) const;
    /// Calls the global function with every value of the pack; with result true the one result
    /// is left on the stack for the caller to read and pop (nothing is left after an error).
    void CallFunction(const char* name, meta::Arguments& args, bool result) const;
    /// Pushes the global table "Velmor", creating it first when that global is not a table.
    void GetGlobalTable() const;
    /// Loads the file as a chunk (text or precompiled) and runs it; errors are printed.
    void Run(const char* path) const;
    /// Runs one full garbage-collection cycle, reclaiming the userdata of pushed pointers.
    void RunLuaGarbageCollect() const;

    /// "Velmor.Get" followed by the type name, in a string from malloc that the caller frees.
    static char* GetClassMetatableName(const char* typeName);
    /// "Velmor.pGet" followed by the type name, in a string from malloc that the caller frees.
    static char* GetPointerMetatableName(const char* typeName);

    static const char* const m_globalTableName;
    static const char* const m_classMetatablePrefix;
    static const char* const m_pointerMetatablePrefix;

private:
    /// Pushes the global of that name, looked up inside a protected call so that an erroring
    /// __index on the globals is printed instead of aborting; nil after such an error. False,
    /// with nothing pushed, when the stack has no room.
    bool PushGlobal(const char* name) const;
    /// Pops the value at the top of the stack into the global of that name, without metamethods.
    void SetGlobal(const char* name) const;
    /// Prints the error value at the top of the stack and pops it.
    void PrintError() const;

    /// Types already bound by BindClass, in binding order; enums are never entered.
    std::vector<const meta::StructType*> m_boundTypes;
    lua_State* m_luaState;
};
} // namespace Lua
