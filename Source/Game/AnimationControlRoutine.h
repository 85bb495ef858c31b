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

// Turns every character's facing into the yaw of its Transform, and plays its queued animation
// requests: a request waits while an attack or other timed clip still runs, and a clip plays at
// the speed that fits it into its requested duration. Runs before the animation routine, which
// plays what it starts. Any thread for Update; notifications on the main one.
class GAME_API AnimationControlRoutine : public GameRoutine<AnimationControlRoutineDeclarations>
{
public:
    /// The yaw in radians that faces the direction in the ground plane.
    static float FacingYaw(const glm::vec2& direction);

    void Update(float dt) override;

private:
    /// Starts the next queued request when the current one lets it.
    static void PlayRequests(AnimationController& controller, AnimationComponent& animation, float dt);
    /// Whether a request of that clip may cut the current one short.
    static bool CanBeReplacedAtOnce(AnimationType current);
};
