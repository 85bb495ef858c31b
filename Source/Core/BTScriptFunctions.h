#pragma once
// The core library's 41 script functions, bound only into the tree manager's Lua state: the tree
// functions (BTManager's), sound and log output, the component "Get" functions that go through
// the blackboard's routine, and the entity and waypoint queries. They run inside Lua leaves on
// the thread of the routine that ticks the tree, under that routine's declared component access.

#include "Core/BTManager.h"
#include "Core/BehaviorTree.h"
#include "Core/Components.h"
#include "Core/CoreAPI.h"
#include "Core/ScriptFunction.h"

class Entity;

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

// The registration order of the 41 functions: the tree functions, sound and log, the two "Get"
// functions of each of the 13 component classes, then the queries.
#define PT_BT_SCRIPT_FUNCTIONS(F)                                                                            \
    F("BeginBT", BTManager::BeginBT)                                                                         \
    F("EndBT", BTManager::EndBT)                                                                             \
    F("EndNode", BTManager::EndNode)                                                                         \
    F("AddCompositeNode", BTManager::AddCompositeNode)                                                       \
    F("AddDecoratorNode", BTManager::AddDecoratorNode)                                                       \
    F("AddLeafNode", BTManager::AddLeafNode)                                                                 \
    F("AddLuaNode", BTManager::AddLuaNode)                                                                   \
    F("AddWaitNode", BTManager::AddWaitNode)                                                                 \
    F("AddRepeatNode", BTManager::AddRepeatNode)                                                             \
    F("PlayBTAudio", BTScript::PlayBTAudio)                                                                  \
    F("LogString", BTScript::LogString)                                                                      \
    F("GetCharacterController", BTScript::GetComponent<CharacterController>)                                 \
    F("GetCharacterControllerConst", BTScript::GetComponentConst<CharacterController>)                       \
    F("GetPlayerController", BTScript::GetComponent<PlayerController>)                                       \
    F("GetPlayerControllerConst", BTScript::GetComponentConst<PlayerController>)                             \
    F("GetWeapon", BTScript::GetComponent<Weapon>)                                                           \
    F("GetWeaponConst", BTScript::GetComponentConst<Weapon>)                                                 \
    F("GetResourceStore", BTScript::GetComponent<ResourceStore>)                                             \
    F("GetResourceStoreConst", BTScript::GetComponentConst<ResourceStore>)                                   \
    F("GetInventory", BTScript::GetComponent<Inventory>)                                                     \
    F("GetInventoryConst", BTScript::GetComponentConst<Inventory>)                                           \
    F("GetExplode", BTScript::GetComponent<Explode>)                                                         \
    F("GetExplodeConst", BTScript::GetComponentConst<Explode>)                                               \
    F("GetProjectile", BTScript::GetComponent<Projectile>)                                                   \
    F("GetProjectileConst", BTScript::GetComponentConst<Projectile>)                                         \
    F("GetAttachable", BTScript::GetComponent<Attachable>)                                                   \
    F("GetAttachableConst", BTScript::GetComponentConst<Attachable>)                                         \
    F("GetAIComponent", BTScript::GetComponent<AIComponent>)                                                 \
    F("GetAIComponentConst", BTScript::GetComponentConst<AIComponent>)                                       \
    F("GetAILink", BTScript::GetComponent<AILink>)                                                           \
    F("GetAILinkConst", BTScript::GetComponentConst<AILink>)                                                 \
    F("GetTransform", BTScript::GetComponent<Transform>)                                                     \
    F("GetTransformConst", BTScript::GetComponentConst<Transform>)                                           \
    F("GetBody", BTScript::GetComponent<Body>)                                                               \
    F("GetBodyConst", BTScript::GetComponentConst<Body>)                                                     \
    F("GetCollider", BTScript::GetComponent<Collider>)                                                       \
    F("GetColliderConst", BTScript::GetComponentConst<Collider>)                                             \
    F("LookUpEntity", BTScript::LookUpEntity)                                                                \
    F("GetWaypoint", BTScript::GetWaypoint)                                                                  \
    F("IncrementWaypointIndex", BTScript::IncrementWaypointIndex)                                            \
    F("GetStaticCollisionCount", BTScript::GetStaticCollisionCount)

/// The registrars of the 41 functions, in order; expanded once, by the core's registration unit.
#define PT_REGISTER_BT_SCRIPT_FUNCTIONS() PT_BT_SCRIPT_FUNCTIONS(PT_SCRIPT_FUNCTION_REGISTRAR)
