#pragma once

#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/PulsorComponent.h"
#include "Graphics/Render.h"

#define PT_DECLARATIONS_PulsorRoutine(S, C)                                                                  \
    C(PulsorComponent, pulsor, e_caWrite, 0)                                                                 \
    C(Render, render, e_caWrite, 1)
PT_ROUTINE_DECLARATIONS(PulsorRoutine)

// Flashes the tint of an entity's Render the number of pulses asked for.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API PulsorRoutine : public GameRoutine<PulsorRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
