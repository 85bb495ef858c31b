#pragma once

#include "Audio/AudioComponent.h"
#include "Core/CreateEntity.h"
#include "Core/DestroyEntity.h"
#include "Core/GameSettings.h"
#include "Core/Transform.h"
#include "Game/BossComponent.h"
#include "Game/CameraShakeComponent.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Game/Resources.h"
#include "Game/RotatorComponent.h"
#include "Game/Scripting.h"
#include "Graphics/CameraComponent.h"
#include "Graphics/Render.h"
#include "Graphics/ShadowBufferComponent.h"

#define PT_DECLARATIONS_ScriptRoutine(S, C)                                                                  \
    S(CameraComponent, camera, e_caWrite | e_caOptional, 4)                                                  \
    S(CreateEntity, createEntity, e_caWrite | e_caOptional, 2)                                               \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 3)                                             \
    S(TransitionSettings, transition, e_caWrite | e_caOptional, 4)                                           \
    S(PlayerDataComponent, playerData, e_caWrite | e_caOptional, 4)                                          \
    S(CameraShakeComponent, cameraShake, e_caWrite | e_caOptional, 0)                                        \
    S(GlobalAudio, globalAudio, e_caWrite | e_caOptional, 4)                                                 \
    S(BossUIComponent, bossUI, e_caWrite | e_caOptional, 0)                                                  \
    S(ShadowBufferComponent, shadowBuffer, e_caWrite | e_caOptional, 0)                                      \
    C(ScriptComponent, script, e_caWrite, 28)                                                                \
    C(Transform, transform, e_caWrite | e_caOptional, 8)                                                     \
    C(ResourceStore, resources, e_caWrite | e_caOptional, 1)                                                 \
    C(TranslatorComponent, translator, e_caWrite | e_caOptional, 1)                                          \
    C(RotatorComponent, rotator, e_caWrite | e_caOptional, 1)                                                \
    C(BossComponent, boss, e_caWrite | e_caOptional, 0)                                                      \
    C(Render, render, e_caWrite | e_caOptional, 4)                                                           \
    C(CharacterController, controller, e_caWrite | e_caOptional, 5)                                          \
    C(PassiveTrigger, trigger, e_caWrite | e_caOptional, -1)
PT_ROUTINE_DECLARATIONS(ScriptRoutine)

// Runs the Lua script of every entity with a ScriptComponent in a Lua state of its own, with the
// gameplay script functions.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API ScriptRoutine : public GameRoutine<ScriptRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
