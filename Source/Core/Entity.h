#pragma once

#include "Core/ComponentType.h"
#include "Core/CoreAPI.h"
#include "Core/GameObj.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>

class Component;

// A game object holding at most one component per component type. Entities live in the Design's
// entity pool and own their components. Routines read components on any thread through
// GetComponent, which never changes the map; only the Design changes it.
class CORE_API Entity : public GameObj
{
public:
    Entity() = default;
    /// A new game object with the same name, mask and component pointers: a shallow copy whose
    /// components the caller replaces with clones.
    Entity(const Entity& other);
    Entity& operator=(const Entity&) = delete;
    /// Releases every component it holds.
    ~Entity() override;

    /// Runs the destructor in place and gives the slot back to the Design's entity pool.
    void DeleteSelf() override;

    /// The component of that type, null when the entity holds none; adds nothing to the map.
    Component* GetComponent(ComponentType type) const;
    template <class T> T* GetComponent() const
    {
        return static_cast<T*>(GetComponent(T::GetComponentType()));
    }
    bool HasComponentType(ComponentType type) const { return type < 64 && m_componentMask.test(type); }

    /// For a clone the definition's name, "_" and the clone number; for a definition its name.
    std::string m_name;
    std::unordered_map<ComponentType, Component*> m_components;
    /// Bit t set exactly when m_components holds type t.
    std::bitset<64> m_componentMask;
};

// An entity used as a prototype, held by the Design under its name; its components are component
// definitions. Lives in the Design's definition pool; main thread only.
class CORE_API EntityDef : public Entity
{
public:
    EntityDef() = default;
    EntityDef(const EntityDef&) = default;

    /// Runs the destructor in place and gives the slot back to the Design's definition pool.
    void DeleteSelf() override;
};
