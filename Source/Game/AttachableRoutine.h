#pragma once

#include "Core/DestroyEntity.h"
#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"

#define PT_DECLARATIONS_AttachableRoutine(S, C)                                                              \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 4)                                             \
    C(Attachable, attachable, e_caWrite, 0)                                                                  \
    C(Transform, transform, e_caWrite, 10)
PT_ROUTINE_DECLARATIONS(AttachableRoutine)

// Keeps attached entities at the entity they follow and destroys them with it.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API AttachableRoutine : public GameRoutine<AttachableRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
