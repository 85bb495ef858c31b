#pragma once
// The core library's own script functions, bound only into the tree manager's Lua state: sound
// and log output, the component "Get" functions that go through the blackboard's routine, and the
// entity and waypoint queries (the tree functions are BTManager's). They run inside Lua leaves on
// the thread of the routine that ticks the tree, under that routine's declared component access.
// Their registration list is BTScriptFunctionList.h.

#include "Core/ComponentType.h"
#include "Core/CoreAPI.h"

class AIComponent;
class Collider;
class Component;
class Entity;
struct Blackboard;
struct LuaBlackboard;
enum SFX_Event : signed char;

/// The look-up behind "LookUpEntity" and "GetStaticCollisionCount": the live entity of an id, or
/// null (for 0 and destroyed entities).
using ScriptEntityLookUp = Entity* (*)(unsigned id);
/// Replaces the look-up; null restores the default, the Design's table of live entities.
CORE_API void SetScriptEntityLookUp(ScriptEntityLookUp lookUp);

namespace BTScript
{
/// The entity's component of a type through the blackboard's routine, checked against that
/// routine's declarations; null when the entity, the blackboard or its routine is null.
CORE_API Component* GetComponentFor(Entity* entity, Blackboard* blackboard, ComponentType type, bool isConst);

/// "Get" + C: the entity's C with write access.
template <class C> C* GetComponent(Entity* entity, Blackboard* blackboard)
{
    return static_cast<C*>(GetComponentFor(entity, blackboard, C::GetComponentType(), false));
}
/// "Get" + C + "Const": the same with read access.
template <class C> const C* GetComponentConst(Entity* entity, Blackboard* blackboard)
{
    return static_cast<const C*>(GetComponentFor(entity, blackboard, C::GetComponentType(), true));
}

/// Appends the sound event to the blackboard's audio component.
CORE_API void PlayBTAudio(LuaBlackboard* luaBlackboard, SFX_Event event);
/// Writes the text to the core log.
CORE_API void LogString(const char* text);
CORE_API Entity* LookUpEntity(unsigned id);
/// Copies the agent's waypoint at index (waypoint 0 past the end) into its tempV2.
CORE_API void GetWaypoint(AIComponent* agent, int index);
/// Moves the agent on to its next waypoint, back to 0 after the last.
CORE_API void IncrementWaypointIndex(AIComponent* agent);
/// The collider's contacts whose other entity is alive, has a Body and has no ResourceStore.
CORE_API int GetStaticCollisionCount(Collider* collider, Blackboard* blackboard);
} // namespace BTScript
