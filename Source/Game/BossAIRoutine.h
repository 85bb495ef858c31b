#pragma once

#include "Audio/AudioComponent.h"
#include "Core/CreateEntity.h"
#include "Core/Transform.h"
#include "Core/TreeAgents.h"
#include "Game/BossComponent.h"
#include "Game/CameraShakeComponent.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/GlobalBlackboardComponent.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Game/RotatorComponent.h"
#include "Physics/Body.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_BossAIRoutine(S, C)                                                                  \
    S(GlobalBlackboardComponent, globalBlackboard, e_caWrite | e_caOptional, 1)                              \
    /** The slams and sweeps queue their clones, after the weapons' and the shots'. */                       \
    S(CreateEntity, createEntity, e_caWrite | e_caOptional, 4)                                               \
    S(CameraShakeComponent, cameraShake, e_caWrite | e_caOptional, 5)                                        \
    /** The "CameraShake" leaf plays its sound on the global queue. */                                       \
    S(GlobalAudio, globalAudio, e_caWrite | e_caOptional, 5)                                                 \
    S(PlayerDataComponent const, playerData, e_caRead | e_caOptional, -1)                                    \
    C(BossComponent, boss, e_caWrite, 1)                                                                     \
    C(Transform const, transform, e_caRead, -1)                                                              \
    C(TranslatorComponent, translator, e_caWrite | e_caOptional, 2)                                          \
    C(RotatorComponent, rotator, e_caWrite | e_caOptional, 2)                                                \
    C(AudioComponent, audio, e_caWrite | e_caOptional, 2)                                                    \
    C(Collider const, collider, e_caRead | e_caOptional, -1)                                                 \
    C(Body, body, e_caWrite | e_caOptional, 12)                                                              \
    C(CharacterController, controller, e_caWrite | e_caOptional, 6)
PT_ROUTINE_DECLARATIONS(BossAIRoutine)

// Runs one behaviour tree per boss, ticked every update and started over as soon as a run ends. A
// boss without a tree name runs none and takes no blackboard; one whose tree does not exist is
// reported once and treated alike. Any thread for Update; notifications on the main one.
class GAME_API BossAIRoutine : public GameRoutine<BossAIRoutineDeclarations>
{
public:
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void Update(float dt) override;

    const TreeAgents& GetAgents() const { return m_agents; }

private:
    TreeAgents m_agents{BossAIRoutineDeclarations::kName};
};
