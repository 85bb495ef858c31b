#pragma once

#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Game/Scripting.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_PassiveTriggerRoutine(S, C)                                                          \
    S(PlayerDataComponent, playerData, e_caWrite | e_caOptional, 3)                                          \
    C(ScriptComponent, script, e_caWrite, 0)                                                                 \
    C(PassiveTrigger, trigger, e_caWrite, 0)                                                                 \
    C(Collider const, collider, e_caRead, -1)                                                                \
    C(PlayerController const, player, e_caRead | e_caOptional, -1)
PT_ROUTINE_DECLARATIONS(PassiveTriggerRoutine)

// Starts an entity's script when players enter its collider.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API PassiveTriggerRoutine : public GameRoutine<PassiveTriggerRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
