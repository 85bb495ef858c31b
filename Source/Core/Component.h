#pragma once

#include "Base/ComponentPool.h"
#include "Core/ComponentType.h"
#include "Core/CoreAPI.h"

#include <string>

namespace meta
{
class ComponentType;
}
class Entity;

// Base of the component classes: one block of data of one class, held by at most one entity.
// Every component lives in its class's pool; Release is the only way one ends. Not thread-safe:
// a component is changed only by the routine that declared write access to its type.
class CORE_API Component
{
public:
    Component() = default;
    /// Copies name, parent, flag and meta type: the copy names the same entity until its owner changes it.
    Component(const Component& other) = default;
    Component& operator=(const Component& other);
    virtual ~Component() = default;

    /// A copy of this component in its class's pool.
    virtual Component* Clone() const = 0;
    /// The class name, as GetComponentTypeName gives it for the class's id.
    virtual const char* GetTypeName() const = 0;
    /// Destroys the component and gives its storage back to its class's pool.
    virtual void Release() = 0;

    /// The parent entity's id; 0 without a parent.
    unsigned GetId() const;
    Entity* GetParent() { return m_parent; }
    const Entity* GetParent() const { return m_parent; }
    const meta::ComponentType* GetMeta() const { return m_meta; }
    const std::string& GetName() const { return m_name; }

    // Written directly by the Design when it creates, clones, loads or attaches components.
    std::string m_name;
    /// The holding entity; null for a component definition that no entity definition lists.
    Entity* m_parent = nullptr;
    /// Only initialised and copied.
    bool m_reservedFlag = false;
    const meta::ComponentType* m_meta = nullptr;
};

// The members every component class C shares: its id, its pool and the pooled create, clone and
// release. Written first in the class body; the class's own fields follow it.
#define PT_COMPONENT_BODY(C)                                                                                 \
public:                                                                                                      \
    static constexpr ComponentType GetComponentType()                                                        \
    {                                                                                                        \
        return e_ct##C;                                                                                      \
    }                                                                                                        \
    /** A default-constructed C from the class's pool. */                                                    \
    static C* Create();                                                                                      \
    Component* Clone() const override;                                                                       \
    const char* GetTypeName() const override;                                                                \
    void Release() override;                                                                                 \
    static ComponentPool<C> s_pool;

// The definitions that go with PT_COMPONENT_BODY, expanded once per class in one source file.
#define PT_COMPONENT_DEFINE(C)                                                                               \
    constinit ComponentPool<C> C::s_pool;                                                                    \
    C* C::Create()                                                                                           \
    {                                                                                                        \
        return s_pool.Construct();                                                                           \
    }                                                                                                        \
    Component* C::Clone() const                                                                              \
    {                                                                                                        \
        return s_pool.Construct(*this);                                                                      \
    }                                                                                                        \
    const char* C::GetTypeName() const                                                                       \
    {                                                                                                        \
        return #C;                                                                                           \
    }                                                                                                        \
    void C::Release()                                                                                        \
    {                                                                                                        \
        this->~C();                                                                                          \
        s_pool.Free(this);                                                                                   \
    }
