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
    R(COMPONENT, Move, Move, "Move")                                                                         \
    R(ENUM, collisionFlag, collisionFlag, "collisionFlag")                                                   \
    R(ENUM, ControllerState, ControllerState, "ControllerState")                                             \
    R(COMPONENT, CharacterController, CharacterController, "CharacterController")                            \
    R(COMPONENT, PlayerController, PlayerController, "PlayerController")                                     \
    R(ENUM, WeaponStage, WeaponStage, "WeaponStage")                                                         \
    R(COMPONENT, Weapon, Weapon, "Weapon")                                                                   \
    R(ENUM, ResourceType, ResourceType, "ResourceType")                                                      \
    R(STRUCT, ResourceEntry, ResourceEntry, "ResourceEntry")                                                 \
    R(STRUCT, ResourceBuff, ResourceBuff, "ResourceBuff")                                                    \
    R(ARRAY, ResourceEntry, ResourceEntry, "vector<ResourceEntry>")                                          \
    R(ARRAY, ResourceBuff, ResourceBuff, "vector<ResourceBuff>")                                             \
    R(COMPONENT, ResourceStore, ResourceStore, "ResourceStore")                                              \
    R(ENUM, AttackType, AttackType, "AttackType")                                                            \
    R(COMPONENT, Inventory, Inventory, "Inventory")                                                          \
    R(STRUCT, HitTimer, HitTimer, "HitTimer")                                                                \
    R(COMPONENT, Explode, Explode, "Explode")                                                                \
    R(COMPONENT, Projectile, Projectile, "Projectile")                                                       \
    R(COMPONENT, Attachable, Attachable, "Attachable")                                                       \
    R(COMPONENT, ScriptComponent, ScriptComponent, "ScriptComponent")                                        \
    R(COMPONENT, PassiveTrigger, PassiveTrigger, "PassiveTrigger")                                           \
    R(ENUM, AnimationType, AnimationType, "AnimationType")                                                   \
    R(STRUCT, AnimationRequest, AnimationRequest, "AnimationRequest")                                        \
    R(COMPONENT, AnimationController, AnimationController, "AnimationController")                            \
    R(STRUCT, DeathSpawn, DeathSpawn, "DeathSpawn")                                                          \
    R(ARRAY, DeathSpawn, DeathSpawn, "vector<DeathSpawn>")                                                   \
    R(COMPONENT, Death, Death, "Death")
