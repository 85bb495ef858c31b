/*
 * Copies a component's base data, parent link included, and derives its id from the parent entity.
 */
#include "Core/Component.h"

#include "Core/Entity.h"

Component& Component::operator=(const Component& other)
{
    if (this != &other)
        m_name = other.m_name;
    m_parent = other.m_parent;
    m_reservedFlag = other.m_reservedFlag;
    m_meta = other.m_meta;
    return *this;
}

unsigned Component::GetId() const
{
    return m_parent ? m_parent->GetId() : 0;
}
