#pragma once

#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Physics/FtEntity.h"

#define PT_DECLARATIONS_MoveRoutine(S, C)                                                                    \
    C(Transform, transform, e_caWrite, 5)                                                                    \
    C(Move, move, e_caWrite, 0)                                                                              \
    C(FtEntity, physics, e_caWrite | e_caOptional, 2)
PT_ROUTINE_DECLARATIONS(MoveRoutine)

// Carries out the scripted motion of entities with a Move: following, seeking, bouncing and lobbed
// flights.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API MoveRoutine : public GameRoutine<MoveRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
