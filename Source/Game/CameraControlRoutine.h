#pragma once

#include "Core/Transform.h"
#include "Game/CameraShakeComponent.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Graphics/CameraComponent.h"
#include "Windows/InputData.h"

#include <vector>

#define PT_DECLARATIONS_CameraControlRoutine(S, C)                                                           \
    S(InputData const, input, e_caRead | e_caOptional, -1)                                                   \
    S(CameraComponent, camera, e_caWrite | e_caOptional, 5)                                                  \
    S(CameraShakeComponent, cameraShake, e_caWrite | e_caOptional, 10)                                       \
    C(Transform const, transform, e_caRead, -1)                                                              \
    C(PlayerController const, player, e_caRead, -1)
PT_ROUTINE_DECLARATIONS(CameraControlRoutine)

// Steers the renderer's camera: the behaviour on top of the stack that scripts push (the default
// one when it is empty) says what the camera looks at (the players' centre, an entity, a fixed
// point) and where it stands (following, panning, fixed); the camera eases there and shakes while
// the shake singleton asks. Its entities are the players; without any, nothing moves. Any thread
// for Update; notifications on the main one.
class GAME_API CameraControlRoutine : public GameRoutine<CameraControlRoutineDeclarations>
{
public:
    void Update(float dt) override;
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;

protected:
    void OnInitAppPrivate() override;
    void OnNewGamePrivate() override;
    void OnDestroyGamePrivate() override;
    void OnDestroyAppPrivate() override;

private:
    /// The top of the stack once the timed behaviours that ran out are popped; the default one
    /// under an empty stack.
    static CameraBehavior& ActiveBehavior(CameraComponent& camera, float dt);
    void Aim(CameraBehavior& behavior);
    void Place(CameraBehavior& behavior, float smoothing);
    void UpdateShakeState(CameraShakeComponent& shake, float dt);
    /// A new shake offset when the period has passed.
    void Shake(const CameraShakeComponent& shake, const FreeCamera& camera, float dt);

    /// Takes a reference to every target entity that a behaviour names for the first time: the
    /// entity then stays an object, so that a target destroyed since is seen to be gone.
    void HoldTargets(CameraComponent& camera);
    /// Drops the references to targets that are gone or that no behaviour names any more; only on
    /// the main thread, where the last reference may delete the entity.
    void ReleaseTargets(bool all);

    glm::vec3 m_easedPosition{0.0f};
    glm::vec3 m_easedTarget{0.0f};
    glm::vec3 m_shakeOffset{0.0f};
    /// The shake's timer when it started, for the linear decay.
    float m_shakeStart = 0.0f;
    float m_shakeClock = 0.0f;
    /// Seconds between two offsets; 0 for a shake without a usable frequency, which moves nothing.
    float m_shakePeriod = 0.0f;
    std::vector<Entity*> m_heldTargets;
};
