#pragma once

#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/RotatorComponent.h"
#include "Physics/Body.h"
#include "Physics/Collider.h"
#include "Physics/FtEntity.h"

#define PT_DECLARATIONS_TranslatorRoutine(S, C)                                                              \
    C(TranslatorComponent, translator, e_caWrite, 0)                                                         \
    C(Transform, transform, e_caWrite, 6)                                                                    \
    C(FtEntity, physics, e_caWrite | e_caOptional, 3)                                                        \
    C(Body, body, e_caWrite | e_caOptional, 5)                                                               \
    C(Collider const, collider, e_caRead | e_caOptional, -1)                                                 \
    C(CharacterController, controller, e_caWrite | e_caOptional, 4)
PT_ROUTINE_DECLARATIONS(TranslatorRoutine)

// Moves entities with a TranslatorComponent by their translation modes.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API TranslatorRoutine : public GameRoutine<TranslatorRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
