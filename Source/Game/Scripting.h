#pragma once
// The gameplay components that run level scripts: an entity's script and the passive trigger
// that starts one.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <string>
#include <vector>

class Entity;

#define PT_FIELDS_ScriptComponent(F)                                                                         \
    /** The script file and the prefix of its entry functions. */                                            \
    F(SAVED, std::string, scriptName, ())                                                                    \
    F(SAVED, bool, scriptActive, (false))                                                                    \
    F(SAVED, bool, scriptComplete, (false))                                                                  \
    F(SAVED, std::vector<Entity*>, scriptTargets, ())

// A Lua script run for the entity while it is active and not complete. Changed only by the
// routine that declared write access to it.
class CORE_API ScriptComponent : public Component
{
    PT_COMPONENT_BODY(ScriptComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_ScriptComponent)
};

#define PT_FIELDS_PassiveTrigger(F)                                                                          \
    /** Fire only once all active players are inside. */                                                     \
    F(SAVED, bool, useAllPlayers, (false))                                                                   \
    F(LUA, bool, alreadyTriggered, (false))                                                                  \
    /** One flag per player slot, sized when the entity is created. */                                       \
    F(PLAIN, std::vector<bool>, playersInside, ())

// Starts the entity's script when players enter its collider. Changed only by the routine that
// declared write access to it.
class CORE_API PassiveTrigger : public Component
{
    PT_COMPONENT_BODY(PassiveTrigger)
    PT_DECLARE_FIELDS(PT_FIELDS_PassiveTrigger)
};
