#pragma once
// Lua binding of the reflected types. For now it holds the payload of a pointer userdata and the
// names of the metatables a struct type is bound under.

#include "CoreAPI.h"

namespace meta
{
class StructType;
}

namespace Lua
{
/// The block of a full userdata that stands for a pointer to a reflected struct, class or component.
struct LUA_POINTER
{
    void* object;
    /// The meta type of the pointer that was pushed.
    const meta::StructType* type;
};

// Owns one Lua state and binds reflected classes, enums and functions into it.
// A state is used by one thread at a time; the static name helpers are thread-safe.
class CORE_API LuaStateManager
{
public:
    /// "Velmor.Get" followed by the type name, in a string from malloc that the caller frees.
    static char* GetClassMetatableName(const char* typeName);
    /// "Velmor.pGet" followed by the type name, in a string from malloc that the caller frees.
    static char* GetPointerMetatableName(const char* typeName);
};
} // namespace Lua
