#pragma once
// The gameplay script functions, bound into the Script routine's own Lua state: entity scripts
// reach components and singletons through them, create and destroy entities, keep tagged values
// in the global blackboard, respawn players and end the level. They run on the thread of the
// Script routine's call into Lua and take no locks: its declarations order it against the other
// users of what they touch. None raises a Lua error: a missing argument, or an entity that is gone,
// gives nil or does nothing.

#include "Core/Design.h"
#include "Core/Entity.h"
#include "Core/Transform.h"
#include "Game/BossComponent.h"
#include "Game/CameraShakeComponent.h"
#include "Game/Movement.h"
#include "Game/Resources.h"
#include "Game/RotatorComponent.h"
#include "Game/Scripting.h"
#include "Graphics/CameraComponent.h"
#include "Graphics/Render.h"

namespace GameplayScript
{
/// The entity's component of class C; null without one.
template <class C> C* GetComponent(Entity* entity)
{
    return entity ? entity->GetComponent<C>() : nullptr;
}

/// The Singleton entity's component of class C; null without a Design.
template <class C> C* GetSingleton()
{
    const Design* design = Design::GetInstance();
    const Entity* singleton = design ? design->GetSingletonEntity() : nullptr;
    return singleton ? singleton->GetComponent<C>() : nullptr;
}

ResourceEntry* GetResourceEntry(ResourceStore* store, int index);
Entity* GetScriptEntityByIndex(ScriptComponent* script, unsigned index);
int GetScriptEntityCount(ScriptComponent* script);

CameraBehavior* NewCameraBehavior();
CameraBehavior* GetDefaultCameraBehavior();
void ResetCameraBehaviorToDefault();
void PopCameraBehavior();

Entity* CreateEntityFromLua(const char* prototype, float x, float y, float z);
/// As CreateEntityFromLua, turned by the angles about x, y and z, in degrees.
Entity* CreateEntityFromLuaWithOrientationDeg(const char* prototype, float x, float y, float z, float a,
                                              float b, float c);
void DestroyEntityFromLuaFromID(unsigned id);
void DestroyEntityFromLua(Entity* entity);
void WinGameFromLua();
unsigned GetEntityIDFromLua(Entity* entity);

/// Takes the players' input away (false) or gives it back (true); while it is away they are
/// invincible, one count per call, never below 0.
void SetAllPlayerInputActive(bool active);
Entity* GetActivePlayer(int slot);
void SetTaggedEntityInGlobalBlackboard(const char* tag, Entity* entity);
void SetTaggedValueInGlobalBlackboard(const char* tag, unsigned value);
Entity* GetTaggedEntityInGlobalBlackboard(const char* tag);
unsigned GetTaggedValueInGlobalBlackboard(const char* tag);
int GetNumActivePlayers();
/// The nearest joined player, in the ground plane when flat is set; the lower slot wins a tie. A
/// slot above 3 excludes nobody.
Entity* GetClosestPlayer(float x, float y, float z, bool flat, unsigned excludedSlot);
/// Dead players respawn around the point, each slot at its own offset; living ones are healed
/// by 100 with a health burst at their feet.
void RespawnAllDeadPlayers(float x, float y, float z);
void SetMaxPlayerDistance(float distance);
void PostSFXEvent(unsigned event);
void PostBGMEvent(unsigned event);
void SetShadowcasterPosition(float x, float y, float z);
} // namespace GameplayScript

// The registration order, F("name", function); Lua calls each by its name.
#define PT_GAMEPLAY_SCRIPT_FUNCTIONS(F)                                                                      \
    F("GetScriptComponent", GameplayScript::GetComponent<ScriptComponent>)                                   \
    F("GetPassiveTrigger", GameplayScript::GetComponent<PassiveTrigger>)                                     \
    F("GetResourceStoreComponent", GameplayScript::GetComponent<ResourceStore>)                              \
    F("GetResourceEntry", GameplayScript::GetResourceEntry)                                                  \
    F("GetTransformComponent", GameplayScript::GetComponent<Transform>)                                      \
    F("GetScriptEntityByIndex", GameplayScript::GetScriptEntityByIndex)                                      \
    F("GetScriptEntityCount", GameplayScript::GetScriptEntityCount)                                          \
    F("GetTranslatorComponent", GameplayScript::GetComponent<TranslatorComponent>)                           \
    F("GetRotatorComponent", GameplayScript::GetComponent<RotatorComponent>)                                 \
    F("GetBossComponent", GameplayScript::GetComponent<BossComponent>)                                       \
    F("GetRenderComponent", GameplayScript::GetComponent<Render>)                                            \
    F("GetCharacterControllerComponent", GameplayScript::GetComponent<CharacterController>)                  \
    F("GetBossUIComponent", GameplayScript::GetSingleton<BossUIComponent>)                                   \
    F("NewCameraBehavior", GameplayScript::NewCameraBehavior)                                                \
    F("GetDefaultCameraBehavior", GameplayScript::GetDefaultCameraBehavior)                                  \
    F("ResetCameraBehaviorToDefault", GameplayScript::ResetCameraBehaviorToDefault)                          \
    F("PopCameraBehavior", GameplayScript::PopCameraBehavior)                                                \
    F("CreateEntityFromLua", GameplayScript::CreateEntityFromLua)                                            \
    F("CreateEntityFromLuaWithOrientationDeg", GameplayScript::CreateEntityFromLuaWithOrientationDeg)        \
    F("DestroyEntityFromLuaFromID", GameplayScript::DestroyEntityFromLuaFromID)                              \
    F("DestroyEntityFromLua", GameplayScript::DestroyEntityFromLua)                                          \
    F("WinGameFromLua", GameplayScript::WinGameFromLua)                                                      \
    F("GetEntityIDFromLua", GameplayScript::GetEntityIDFromLua)                                              \
    F("SetAllPlayerInputActive", GameplayScript::SetAllPlayerInputActive)                                    \
    F("GetActivePlayer", GameplayScript::GetActivePlayer)                                                    \
    F("SetTaggedEntityInGlobalBlackboard", GameplayScript::SetTaggedEntityInGlobalBlackboard)                \
    F("SetTaggedValueInGlobalBlackboard", GameplayScript::SetTaggedValueInGlobalBlackboard)                  \
    F("GetTaggedEntityInGlobalBlackboard", GameplayScript::GetTaggedEntityInGlobalBlackboard)                \
    F("GetTaggedValueInGlobalBlackboard", GameplayScript::GetTaggedValueInGlobalBlackboard)                  \
    F("GetCameraShakeComponent", GameplayScript::GetSingleton<CameraShakeComponent>)                         \
    F("GetNumActivePlayers", GameplayScript::GetNumActivePlayers)                                            \
    F("GetClosestPlayer", GameplayScript::GetClosestPlayer)                                                  \
    F("RespawnAllDeadPlayers", GameplayScript::RespawnAllDeadPlayers)                                        \
    F("SetMaxPlayerDistance", GameplayScript::SetMaxPlayerDistance)                                          \
    F("PostSFXEvent", GameplayScript::PostSFXEvent)                                                          \
    F("PostBGMEvent", GameplayScript::PostBGMEvent)                                                          \
    F("SetShadowcasterPosition", GameplayScript::SetShadowcasterPosition)
