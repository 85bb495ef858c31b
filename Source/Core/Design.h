#pragma once

#include "ComponentPool.h"
#include "ComponentType.h"
#include "CoreAPI.h"
#include "Entity.h"

#include <string>

// The core's one database of entity definitions and live entities; it owns the pools their storage
// comes from. Takes no lock: its users are ordered by the scheduler.
class CORE_API Design
{
public:
    /// Becomes the one Design; switches the singleton types' pools to one object per page.
    Design();
    ~Design();
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    /// The one Design; it must exist.
    static Design& Get() { return *s_instance; }
    /// The one Design, null before it is made and after it is gone.
    static Design* GetInstance() { return s_instance; }

    /// The class name of the type; empty for an id that names no class.
    static std::string GetComponentName(ComponentType type);

    /// The entity of that serialized id in the level being loaded; null outside a level load.
    Entity* LookUpSerializedEntity(unsigned id) const;
    /// The definition of that name; null when there is none.
    EntityDef* GetEntityDef(const std::string& name) const;

    /// Storage of every entity, 1024 per page.
    ComponentPool<Entity> m_entityPool;
    /// Storage of every entity definition, 1024 per page.
    ComponentPool<EntityDef> m_entityDefPool;

private:
    static Design* s_instance;
};
