#pragma once

#include "Core/Transform.h"
#include "Game/CameraShakeComponent.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Graphics/CameraComponent.h"
#include "Windows/InputData.h"

#define PT_DECLARATIONS_CameraControlRoutine(S, C)                                                           \
    S(InputData const, input, e_caRead | e_caOptional, -1)                                                   \
    S(CameraComponent, camera, e_caWrite | e_caOptional, 5)                                                  \
    S(CameraShakeComponent, cameraShake, e_caWrite | e_caOptional, 10)                                       \
    C(Transform const, transform, e_caRead, -1)                                                              \
    C(PlayerController const, player, e_caRead, -1)
PT_ROUTINE_DECLARATIONS(CameraControlRoutine)

// Steers the renderer's camera after the players and the camera behaviours that scripts push,
// with the camera shake.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API CameraControlRoutine : public GameRoutine<CameraControlRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
