#include "Core/Entity.h"

#include "Base/AssertHandler.h"
#include "Core/Component.h"
#include "Core/Design.h"

Entity::Entity(const Entity& other)
    : GameObj(other), m_name(other.m_name), m_components(other.m_components),
      m_componentMask(other.m_componentMask)
{
}

Entity::~Entity()
{
    for (auto& [type, component] : m_components)
        if (component)
            component->Release();
    m_components.clear();
}

Component* Entity::GetComponent(ComponentType type) const
{
    const auto found = m_components.find(type);
    return found == m_components.end() ? nullptr : found->second;
}

namespace
{
// Destroys in place and gives the slot back to the Design pool the object came from.
template <class T> void ReturnToPool(T* object, ComponentPool<T> Design::*pool)
{
    Design* design = Design::GetInstance();
    object->~T();
    // Without the Design its pools are gone, and the storage with them.
    ASSERT_AT(design, "design != nullptr", __FILE__, __LINE__);
    if (design)
        (design->*pool).Free(object);
}
} // namespace

void Entity::DeleteSelf()
{
    ReturnToPool(this, &Design::m_entityPool);
}

void EntityDef::DeleteSelf()
{
    ReturnToPool(this, &Design::m_entityDefPool);
}
