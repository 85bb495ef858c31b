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

// Starts an entity's script when players enter its collider: every active player, or any one,
// as the trigger asks; a trigger fires once. It runs before the Script routine on the same
// components, so the script's update runs in the frame the trigger fires. Any thread for Update;
// notifications on the main one.
class GAME_API PassiveTriggerRoutine : public GameRoutine<PassiveTriggerRoutineDeclarations>
{
public:
    void Update(float dt) override;
    void OnEntityCreated(Entity* entity) override;

private:
    /// Sets the flag of every player slot that the collider's contacts touch; with useAllPlayers
    /// clear, only the first player's contact is read.
    void MarkPlayersInside(PassiveTrigger& trigger, const Collider& collider) const;
    /// Whether the flags satisfy the trigger's rule for the players now active.
    bool IsTriggered(const PassiveTrigger& trigger) const;
};
