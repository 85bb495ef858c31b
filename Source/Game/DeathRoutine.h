#pragma once

#include "Game/Death.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"

#define PT_DECLARATIONS_DeathRoutine(S, C) C(Death const, death, e_caRead, -1)
PT_ROUTINE_DECLARATIONS(DeathRoutine)

// Leaves something behind when an entity dies: each entry of its Death component clones a
// prototype at the dying entity's place with the entry's probability. Its work happens in the
// destruction notice, on the main thread; its update does nothing.
class GAME_API DeathRoutine : public GameRoutine<DeathRoutineDeclarations>
{
public:
    void Update(float dt) override;
    /// Spawns the entity's legacy unless the whole game is being destroyed.
    void OnEntityDestroyed(Entity* entity) override;

private:
    void Spawn(const Death& death, const Entity& dying);
};
