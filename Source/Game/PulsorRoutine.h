#pragma once

#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/PulsorComponent.h"
#include "Graphics/Render.h"

#define PT_DECLARATIONS_PulsorRoutine(S, C)                                                                  \
    C(PulsorComponent, pulsor, e_caWrite, 0)                                                                 \
    C(Render, render, e_caWrite, 1)
PT_ROUTINE_DECLARATIONS(PulsorRoutine)

// Flashes the tint of an entity's Render the number of pulses asked for: each pulse ramps from no
// tint up to finalColor and back down. Any thread for Update; notifications on the main one.
class GAME_API PulsorRoutine : public GameRoutine<PulsorRoutineDeclarations>
{
public:
    void OnEntityCreated(Entity* entity) override;
    void Update(float dt) override;
};
