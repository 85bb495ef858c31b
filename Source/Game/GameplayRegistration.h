#pragma once
// The registration order of the gameplay components and their types: the load order that the
// reflection registry keeps, which interleaves the concept headers.

#include "Game/AnimationRequests.h"
#include "Game/Combat.h"
#include "Game/Death.h"
#include "Game/Movement.h"
#include "Game/Resources.h"
#include "Game/Scripting.h"

#define PT_REGISTRATION_GAMEPLAYCOMPONENTS(R)                                                                   \
    R(ENUM, MoveType, MoveType, "MoveType")                                                                  \
    R(POINTER, Move, Move*, "Move *")                                                                        \
    R(COMPONENT, Move, Move, "Move")                                                                         \
    R(ENUM, collisionFlag, collisionFlag, "collisionFlag")                                                   \
    R(ENUM, ControllerState, ControllerState, "ControllerState")                                             \
    R(POINTER, CharacterController, CharacterController*, "CharacterController *")                           \
    R(COMPONENT, CharacterController, CharacterController, "CharacterController")                            \
    R(POINTER, PlayerController, PlayerController*, "PlayerController *")                                    \
    R(COMPONENT, PlayerController, PlayerController, "PlayerController")                                     \
    R(ENUM, WeaponStage, WeaponStage, "WeaponStage")                                                         \
    R(POINTER, Weapon, Weapon*, "Weapon *")                                                                  \
    R(COMPONENT, Weapon, Weapon, "Weapon")                                                                   \
    R(ENUM, ResourceType, ResourceType, "ResourceType")                                                      \
    R(POINTER, ResourceEntry, ResourceEntry*, "ResourceEntry *")                                             \
    R(STRUCT, ResourceEntry, ResourceEntry, "ResourceEntry")                                                 \
    R(POINTER, ResourceBuff, ResourceBuff*, "ResourceBuff *")                                                \
    R(STRUCT, ResourceBuff, ResourceBuff, "ResourceBuff")                                                    \
    R(ARRAY, ResourceEntry, ResourceEntry, "vector<ResourceEntry>")                                          \
    R(ARRAY, ResourceBuff, ResourceBuff, "vector<ResourceBuff>")                                             \
    R(POINTER, ResourceStore, ResourceStore*, "ResourceStore *")                                             \
    R(COMPONENT, ResourceStore, ResourceStore, "ResourceStore")                                              \
    R(ENUM, AttackType, AttackType, "AttackType")                                                            \
    R(POINTER, Inventory, Inventory*, "Inventory *")                                                         \
    R(COMPONENT, Inventory, Inventory, "Inventory")                                                          \
    R(POINTER, HitTimer, HitTimer*, "HitTimer *")                                                            \
    R(STRUCT, HitTimer, HitTimer, "HitTimer")                                                                \
    R(POINTER, Explode, Explode*, "Explode *")                                                               \
    R(COMPONENT, Explode, Explode, "Explode")                                                                \
    R(POINTER, Projectile, Projectile*, "Projectile *")                                                      \
    R(COMPONENT, Projectile, Projectile, "Projectile")                                                       \
    R(POINTER, Attachable, Attachable*, "Attachable *")                                                      \
    R(COMPONENT, Attachable, Attachable, "Attachable")                                                       \
    R(POINTER, ScriptComponent, ScriptComponent*, "ScriptComponent *")                                       \
    R(COMPONENT, ScriptComponent, ScriptComponent, "ScriptComponent")                                        \
    R(POINTER, PassiveTrigger, PassiveTrigger*, "PassiveTrigger *")                                          \
    R(COMPONENT, PassiveTrigger, PassiveTrigger, "PassiveTrigger")                                           \
    R(ENUM, AnimationType, AnimationType, "AnimationType")                                                   \
    R(POINTER, AnimationRequest, AnimationRequest*, "AnimationRequest *")                                    \
    R(STRUCT, AnimationRequest, AnimationRequest, "AnimationRequest")                                        \
    R(POINTER, AnimationController, AnimationController*, "AnimationController *")                           \
    R(COMPONENT, AnimationController, AnimationController, "AnimationController")                            \
    R(POINTER, DeathSpawn, DeathSpawn*, "DeathSpawn *")                                                      \
    R(STRUCT, DeathSpawn, DeathSpawn, "DeathSpawn")                                                          \
    R(ARRAY, DeathSpawn, DeathSpawn, "vector<DeathSpawn>")                                                   \
    R(POINTER, Death, Death*, "Death *")                                                                     \
    R(COMPONENT, Death, Death, "Death")
