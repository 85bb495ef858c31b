#pragma once
// The registration list of the script functions that the core library binds into the tree
// manager's Lua state, in their load order. Only the core's registration unit expands it (and the
// tests that check the bound functions against it); it pulls in every component class.

#include "Core/BTManager.h"
#include "Core/BTScriptFunctions.h"
#include "Core/Components.h"
#include "Core/ScriptFunction.h"

// The order of registration: the tree functions, sound and log, the two "Get" functions of each
// component class that scripts reach, then the queries.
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

/// The registrars of the functions, in order; expanded once, by the core's registration unit.
#define PT_REGISTER_BT_SCRIPT_FUNCTIONS() PT_BT_SCRIPT_FUNCTIONS(PT_SCRIPT_FUNCTION_REGISTRAR)
