#pragma once

#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Physics/Body.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_GroundingRoutine(S, C)                                                               \
    C(CharacterController, controller, e_caWrite, 7)                                                         \
    C(Collider const, collider, e_caRead, -1)                                                                \
    C(Body const, body, e_caRead, -1)                                                                        \
    /** Declared, never read. */                                                                             \
    C(Transform const, transform, e_caRead, -1)
PT_ROUTINE_DECLARATIONS(GroundingRoutine)

// Decides every frame from the collider's contacts whether a character stands on something, and
// ends a jump when it lands. Any thread for Update; notifications on the main one.
class GAME_API GroundingRoutine : public GameRoutine<GroundingRoutineDeclarations>
{
public:
    /// A contact grounds when its normal is at least this steep...
    static constexpr float kMinNormalZ = 0.6f;
    /// ...and the character rises slower than this.
    static constexpr float kMaxRiseSpeed = 5.5f;

    void Update(float dt) override;
};
