#include "Design.h"

#include "AssertHandler.h"
#include "Components.h"

Design* Design::s_instance = nullptr;

Design::Design()
{
    ASSERT_AT(s_instance == nullptr, "s_instance == nullptr", __FILE__, __LINE__);
    s_instance = this;

    // Before any singleton component exists. A Design made again in the same process finds
    // these pools switched already and leaves them as they are.
#define PT_SINGLETON_POOL(name, id, singleton)                                                               \
    if ((singleton) && name::s_pool.GetObjectsPerPage() != 1)                                                \
        name::s_pool.SetOneObjectPerPage();
    PT_COMPONENT_TYPES(PT_SINGLETON_POOL)
#undef PT_SINGLETON_POOL
}

Design::~Design()
{
    if (s_instance == this)
        s_instance = nullptr;
}

std::string Design::GetComponentName(ComponentType type)
{
    return GetComponentTypeName(type);
}

// Nothing is held by serialized id or by definition name yet, so no reference resolves.
Entity* Design::LookUpSerializedEntity(unsigned) const
{
    return nullptr;
}

EntityDef* Design::GetEntityDef(const std::string&) const
{
    return nullptr;
}
