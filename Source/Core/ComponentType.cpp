#include "Core/ComponentType.h"

#include <iterator>
#include <unordered_map>

namespace
{
constexpr const char* kComponentNames[] = {
#define PT_COMPONENT_NAME(name, id, singleton) #name,
    PT_COMPONENT_TYPES(PT_COMPONENT_NAME)
#undef PT_COMPONENT_NAME
};
static_assert(std::size(kComponentNames) == e_ctCount);

// Every id sits at its own index, so the table above is the name table by id.
constexpr bool IdsInOrder()
{
    constexpr unsigned ids[] = {
#define PT_COMPONENT_ID(name, id, singleton) id,
        PT_COMPONENT_TYPES(PT_COMPONENT_ID)
#undef PT_COMPONENT_ID
    };
    for (unsigned i = 0; i < std::size(ids); ++i)
        if (ids[i] != i)
            return false;
    return true;
}
static_assert(IdsInOrder());

// The plain name, the form routines use for what they only read, and the same with "const" in front.
std::unordered_map<std::string, ComponentType> MakeNameTable()
{
    std::unordered_map<std::string, ComponentType> table;
    for (unsigned id = 0; id < e_ctCount; ++id)
    {
        const std::string name = kComponentNames[id];
        const auto type = static_cast<ComponentType>(id);
        table.emplace(name, type);
        table.emplace(name + " const", type);
        table.emplace("const " + name, type);
    }
    return table;
}
} // namespace

ComponentType GetComponentType(const std::string& name)
{
    static const std::unordered_map<std::string, ComponentType> table = MakeNameTable();
    const auto found = table.find(name);
    return found == table.end() ? e_ctUnknown : found->second;
}

const char* GetComponentTypeName(ComponentType type)
{
    return type < e_ctCount ? kComponentNames[type] : "";
}
