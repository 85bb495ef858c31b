#pragma once
// The gameplay component of what an entity leaves behind when it dies.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <vector>

class EntityDef;

#define PT_FIELDS_DeathSpawn(F)                                                                              \
    F(SAVED, EntityDef*, spawnedEntity, (nullptr))                                                           \
    /** Spawned when at least a random number in 0..1; 1.0 always spawns. */                                 \
    F(SAVED, float, probability, (1.0f))

// One prototype spawned by chance at death. Plain data; not thread-safe.
struct CORE_API DeathSpawn
{
    PT_DECLARE_FIELDS(PT_FIELDS_DeathSpawn)
};

#define PT_FIELDS_Death(F) F(SAVED, std::vector<DeathSpawn>, spawnEntity, ())

// The prototypes cloned at the entity's position when it dies. Changed only by the routine that
// declared write access to it.
class CORE_API Death : public Component
{
    PT_COMPONENT_BODY(Death)
    PT_DECLARE_FIELDS(PT_FIELDS_Death)
};
