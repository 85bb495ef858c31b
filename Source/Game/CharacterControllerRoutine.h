#pragma once

#include "Game/AnimationRequests.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Physics/Body.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_CharacterControllerRoutine(S, C)                                                     \
    C(CharacterController, controller, e_caWrite, 1)                                                         \
    C(Body, body, e_caWrite, 4)                                                                              \
    /** Declared for its place among the collider's writers; never touched. */                               \
    C(Collider, collider, e_caWrite, 10)                                                                     \
    C(AnimationController, animation, e_caWrite | e_caOptional, 0)
PT_ROUTINE_DECLARATIONS(CharacterControllerRoutine)

// Moves every character by setting the velocity of its physics body from its controller's inputs:
// walking relative to the camera, jumping, a timed knockback and a timed stun; it also asks for
// the idle, walk and jump clips. The only routine that turns controller inputs into motion. Any
// thread for Update; notifications on the main one.
class GAME_API CharacterControllerRoutine : public GameRoutine<CharacterControllerRoutineDeclarations>
{
public:
    void Update(float dt) override;
    /// Locks the body's rotation, so that characters never tip over.
    void OnEntityCreated(Entity* entity) override;
};
