#include "LuaStateManager.h"

#include <cstdlib>
#include <cstring>

namespace Lua
{
namespace
{
// prefix + name in one malloc'd string; a null name counts as empty.
char* JoinMetatableName(const char* prefix, const char* typeName)
{
    const char* name = typeName ? typeName : "";
    const std::size_t prefixLength = std::strlen(prefix);
    const std::size_t nameLength = std::strlen(name);
    char* result = static_cast<char*>(std::malloc(prefixLength + nameLength + 1));
    if (!result)
        return nullptr;
    std::memcpy(result, prefix, prefixLength);
    std::memcpy(result + prefixLength, name, nameLength + 1);
    return result;
}
} // namespace

char* LuaStateManager::GetClassMetatableName(const char* typeName)
{
    return JoinMetatableName("Velmor.Get", typeName);
}

char* LuaStateManager::GetPointerMetatableName(const char* typeName)
{
    return JoinMetatableName("Velmor.pGet", typeName);
}
} // namespace Lua
