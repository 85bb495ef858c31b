/*
 * Lists types as macro rows of the form R(kind, type, type, "name"), where the caller supplies R
 * and so decides what each row becomes. The same list can therefore drive different code without
 * being written twice. Within a group, the enums and structs come first, then arrays of those
 * structs, and the component closes the group. The last macro chains the groups into one sequence,
 * while the gameplay load order picks five of them and places them in an order of its own. An edit
 * to a shared group thus reaches both lists.
 */
#pragma once
// The registration order of the gameplay components and their types: the load order that the
// reflection registry keeps, which interleaves the concept headers. One group per component and
// the types it brings; the gameplay library makes sure of some of them by group too.

#include "Game/AnimationRequests.h"
#include "Game/Combat.h"
#include "Game/Death.h"
#include "Game/Movement.h"
#include "Game/Resources.h"
#include "Game/Scripting.h"

// The quoted name is a separate literal, so renaming the C++ type leaves the registered name
// unchanged until the string is edited too.
#define PT_REGISTRATION_MOVE(R)                                                                              \
    R(ENUM, MoveType, MoveType, "MoveType")                                                                  \
    R(COMPONENT, Move, Move, "Move")

// Also expanded by PT_REGISTRATION_GAMEPLAY_ENSURED, where it comes after the resource store group
// instead of before it; a row added here appears in both sequences.
#define PT_REGISTRATION_CHARACTERCONTROLLER(R)                                                               \
    R(ENUM, collisionFlag, collisionFlag, "collisionFlag")                                                   \
    R(ENUM, ControllerState, ControllerState, "ControllerState")                                             \
    R(COMPONENT, CharacterController, CharacterController, "CharacterController")

#define PT_REGISTRATION_PLAYERCONTROLLER(R)                                                                  \
    R(COMPONENT, PlayerController, PlayerController, "PlayerController")

#define PT_REGISTRATION_WEAPON(R)                                                                            \
    R(ENUM, WeaponStage, WeaponStage, "WeaponStage")                                                         \
    R(COMPONENT, Weapon, Weapon, "Weapon")

// The longest group, with six rows: one enum, two structs, two arrays, then the component. An
// ARRAY row passes the element type, ResourceEntry for example, and only its name spells out the
// vector, so the element's STRUCT row and its ARRAY row differ in kind and name alone.
#define PT_REGISTRATION_RESOURCESTORE(R)                                                                     \
    R(ENUM, ResourceType, ResourceType, "ResourceType")                                                      \
    R(STRUCT, ResourceEntry, ResourceEntry, "ResourceEntry")                                                 \
    R(STRUCT, ResourceBuff, ResourceBuff, "ResourceBuff")                                                    \
    R(ARRAY, ResourceEntry, ResourceEntry, "vector<ResourceEntry>")                                          \
    R(ARRAY, ResourceBuff, ResourceBuff, "vector<ResourceBuff>")                                             \
    R(COMPONENT, ResourceStore, ResourceStore, "ResourceStore")

// AttackType arrives with this group, so in the full sequence it follows the Weapon component.
#define PT_REGISTRATION_INVENTORY(R)                                                                         \
    R(ENUM, AttackType, AttackType, "AttackType")                                                            \
    R(COMPONENT, Inventory, Inventory, "Inventory")

#define PT_REGISTRATION_EXPLODE(R)                                                                           \
    R(STRUCT, HitTimer, HitTimer, "HitTimer")                                                                \
    R(COMPONENT, Explode, Explode, "Explode")

// A group of one row still has its own macro, so that lists can name it like the longer ones.
#define PT_REGISTRATION_PROJECTILE(R) R(COMPONENT, Projectile, Projectile, "Projectile")

#define PT_REGISTRATION_ATTACHABLE(R) R(COMPONENT, Attachable, Attachable, "Attachable")

#define PT_REGISTRATION_SCRIPTCOMPONENT(R) R(COMPONENT, ScriptComponent, ScriptComponent, "ScriptComponent")

#define PT_REGISTRATION_PASSIVETRIGGER(R) R(COMPONENT, PassiveTrigger, PassiveTrigger, "PassiveTrigger")

#define PT_REGISTRATION_ANIMATIONCONTROLLER(R)                                                               \
    R(ENUM, AnimationType, AnimationType, "AnimationType")                                                   \
    R(STRUCT, AnimationRequest, AnimationRequest, "AnimationRequest")                                        \
    R(COMPONENT, AnimationController, AnimationController, "AnimationController")

// Follows the resource store's pattern: element struct, its vector, then the component.
#define PT_REGISTRATION_DEATH(R)                                                                             \
    R(STRUCT, DeathSpawn, DeathSpawn, "DeathSpawn")                                                          \
    R(ARRAY, DeathSpawn, DeathSpawn, "vector<DeathSpawn>")                                                   \
    R(COMPONENT, Death, Death, "Death")

// Expands to 28 rows, and the position of a group here fixes the position of its rows: Move gives
// rows 1 and 2, CharacterController 3 to 5, and Death 26 to 28. Moving a line or adding a row
// shifts everything after it. Each line but the last needs its trailing backslash, or the macro
// ends early.
#define PT_REGISTRATION_GAMEPLAYCOMPONENTS(R)                                                                \
    PT_REGISTRATION_MOVE(R)                                                                                  \
    PT_REGISTRATION_CHARACTERCONTROLLER(R)                                                                   \
    PT_REGISTRATION_PLAYERCONTROLLER(R)                                                                      \
    PT_REGISTRATION_WEAPON(R)                                                                                \
    PT_REGISTRATION_RESOURCESTORE(R)                                                                         \
    PT_REGISTRATION_INVENTORY(R)                                                                             \
    PT_REGISTRATION_EXPLODE(R)                                                                               \
    PT_REGISTRATION_PROJECTILE(R)                                                                            \
    PT_REGISTRATION_ATTACHABLE(R)                                                                            \
    PT_REGISTRATION_SCRIPTCOMPONENT(R)                                                                       \
    PT_REGISTRATION_PASSIVETRIGGER(R)                                                                        \
    PT_REGISTRATION_ANIMATIONCONTROLLER(R)                                                                   \
    PT_REGISTRATION_DEATH(R)
