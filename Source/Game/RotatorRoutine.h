#pragma once

#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/RotatorComponent.h"
#include "Physics/FtEntity.h"

#define PT_DECLARATIONS_RotatorRoutine(S, C)                                                                 \
    C(RotatorComponent, rotator, e_caWrite, 0)                                                               \
    C(Transform, transform, e_caWrite, 7)                                                                    \
    C(FtEntity, physics, e_caWrite | e_caOptional, 4)
PT_ROUTINE_DECLARATIONS(RotatorRoutine)

// Turns entities with a RotatorComponent by their rotation modes.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API RotatorRoutine : public GameRoutine<RotatorRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
