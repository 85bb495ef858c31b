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

// Carries out the moves that scripts and boss trees order on a TranslatorComponent: at a velocity
// for a while, to a point in a time or at a speed, after another entity. A mode starts when the
// component's mode differs from the one it last started; one that ends sets both to none, so a
// mode ordered again in the same frame starts afresh. It moves the Transform, or the physics
// body's velocity, and carries the characters that stand on it. Any thread for Update;
// notifications on the main one.
class GAME_API TranslatorRoutine : public GameRoutine<TranslatorRoutineDeclarations>
{
public:
    void OnEntityCreated(Entity* entity) override;
    void Update(float dt) override;

private:
    /// The entry step of the mode just ordered; a mode that cannot start is reported and ended.
    static void Enter(Record& record);
    static void Step(Record& record, float dt);
    /// Adds the translator's ground-plane velocity to every character it touches.
    void Carry(const Record& record, unsigned self) const;
};
