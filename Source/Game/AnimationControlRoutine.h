#pragma once

#include "Core/Transform.h"
#include "Game/AnimationRequests.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Meshvault/AnimationComponent.h"

#define PT_DECLARATIONS_AnimationControlRoutine(S, C)                                                        \
    C(AnimationComponent, animation, e_caWrite | e_caOptional, 3)                                            \
    C(Transform, transform, e_caWrite, 4)                                                                    \
    C(CharacterController, controller, e_caWrite, 3)                                                         \
    C(AnimationController, animationController, e_caWrite, 2)
PT_ROUTINE_DECLARATIONS(AnimationControlRoutine)

// Plays the animation requests of every animated character and turns its facing into the yaw of
// its Transform.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API AnimationControlRoutine : public GameRoutine<AnimationControlRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
