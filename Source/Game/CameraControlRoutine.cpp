#include "Game/CameraControlRoutine.h"

#include "Graphics/FreeCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>

namespace
{
/// More whole periods than this are caught up in one step: a very high frequency would
/// otherwise loop for long, or for ever once the period is below the clock's precision.
constexpr float kCatchUpSteps = 64.0f;

/// Calls f on every behaviour that the camera may follow.
template <class F> void ForEachBehavior(CameraComponent& camera, F f)
{
    f(camera.defaultBehavior);
    for (CameraBehavior& behavior : camera.behaviorStack)
        f(behavior);
}

/// One draw of rand() scaled into [-scale, scale).
float RandomOffset(float scale)
{
    return static_cast<float>(std::rand() % 2000 - 1000) * scale / 1000.0f;
}
} // namespace

void CameraControlRoutine::OnInitAppPrivate()
{
    CameraComponent* camera = m_singletons.camera;
    if (camera && camera->camera)
        camera->defaultBehavior.cameraPos = camera->camera->GetPosition();
}

void CameraControlRoutine::OnNewGamePrivate()
{
    ReleaseTargets(false);
    if (CameraComponent* camera = m_singletons.camera)
    {
        const CameraBehavior& start = camera->defaultBehavior;
        if (camera->camera)
            camera->camera->SetPosition(start.cameraPos);
        m_easedPosition = start.cameraPos;
        m_easedTarget = start.cameraPos - start.relativeLook;
    }
    if (CameraShakeComponent* shake = m_singletons.cameraShake)
    {
        shake->timer = -1.0f;
        shake->isShaking = false;
    }
}

void CameraControlRoutine::OnDestroyGamePrivate()
{
    ReleaseTargets(true);
    // The game's entities are gone, a target the default behaviour named too.
    if (CameraComponent* camera = m_singletons.camera)
    {
        camera->behaviorStack.clear();
        camera->defaultBehavior.targetEntity = nullptr;
    }
}

void CameraControlRoutine::OnDestroyAppPrivate()
{
    // A shut-down without the end of a game still gives the references back.
    ReleaseTargets(true);
}

void CameraControlRoutine::OnEntityCreated(Entity* entity)
{
    ReleaseTargets(false);
    GameRoutine::OnEntityCreated(entity);
}

void CameraControlRoutine::OnEntityDestroyed(Entity* entity)
{
    ReleaseTargets(false);
    GameRoutine::OnEntityDestroyed(entity);
}

void CameraControlRoutine::Update(float dt)
{
    CameraComponent* camera = m_singletons.camera;
    if (!camera)
        return;
    HoldTargets(*camera);
    FreeCamera* freeCamera = camera->camera;
    if (m_records.Empty() || !freeCamera)
        return;

    CameraBehavior& behavior = ActiveBehavior(*camera, dt);
    const float smoothing = behavior.smoothing * dt;
    Aim(behavior);
    Place(behavior, smoothing);
    if (m_singletons.cameraShake)
        UpdateShakeState(*m_singletons.cameraShake, dt);

    // Ease the point looked at after the position, then shake the position.
    freeCamera->SetPosition(m_easedPosition);
    m_easedTarget += (behavior.targetPos - m_easedTarget) * smoothing;
    freeCamera->SetTarget(m_easedTarget);
    if (m_singletons.cameraShake && m_singletons.cameraShake->isShaking)
    {
        Shake(*m_singletons.cameraShake, *freeCamera, dt);
        freeCamera->SetPosition(m_easedPosition + m_shakeOffset);
    }
}

CameraBehavior& CameraControlRoutine::ActiveBehavior(CameraComponent& camera, float dt)
{
    // A behaviour whose time lands on 0 exactly stops counting and stays until popped.
    while (!camera.behaviorStack.empty())
    {
        CameraBehavior& top = camera.behaviorStack.back();
        if (top.time <= 0.0f)
            return top;
        top.time -= dt;
        if (top.time >= 0.0f)
            return top;
        camera.behaviorStack.pop_back();
    }
    return camera.defaultBehavior;
}

void CameraControlRoutine::Aim(CameraBehavior& behavior)
{
    switch (behavior.targetType)
    {
    case e_PlayerPos:
    {
        glm::vec3 sum(0.0f);
        for (const auto& [id, record] : m_records)
            sum += record.transform->pos;
        behavior.targetPos = sum / static_cast<float>(m_records.Size());
        break;
    }
    case e_EntityPos:
    {
        // A target destroyed since is named no more; one without a Transform keeps the last point.
        Entity* target = behavior.targetEntity;
        if (target && target->IsDestroyed())
            behavior.targetEntity = target = nullptr;
        if (const Transform* transform = target ? target->GetComponent<Transform>() : nullptr)
            behavior.targetPos = transform->pos;
        break;
    }
    default:
        break;
    }
}

void CameraControlRoutine::Place(CameraBehavior& behavior, float smoothing)
{
    switch (behavior.behaviorType)
    {
    case e_followCamera:
    case e_panCamera:
    {
        // Without a direction to stand in, the camera keeps its place.
        if (behavior.relativeLook == glm::vec3(0.0f))
            break;
        const glm::vec3 away = glm::normalize(behavior.relativeLook) * behavior.relativeDist;
        behavior.cameraPos = behavior.targetPos + away;
        m_easedPosition += (behavior.cameraPos - m_easedPosition) * smoothing;
        // A pan keeps the viewing direction: the target slides with the camera.
        if (behavior.behaviorType == e_panCamera)
            behavior.targetPos = m_easedPosition - away;
        break;
    }
    case e_fixedCamera:
        m_easedPosition += (behavior.cameraPos - m_easedPosition) * smoothing;
        break;
    default:
        break;
    }
}

void CameraControlRoutine::UpdateShakeState(CameraShakeComponent& shake, float dt)
{
    if (shake.isShaking)
    {
        shake.timer -= dt;
        if (shake.timer < 0.0f)
            shake.isShaking = false;
    }
    else if (shake.timer > 0.0f)
    {
        shake.isShaking = true;
        const bool usable = std::isfinite(shake.frequency) && shake.frequency > 0.0f;
        m_shakePeriod = usable ? 1.0f / shake.frequency : 0.0f;
        m_shakeStart = shake.timer;
        m_shakeClock = shake.timer;
        m_shakeOffset = glm::vec3(0.0f);
    }
}

void CameraControlRoutine::Shake(const CameraShakeComponent& shake, const FreeCamera& camera, float dt)
{
    if (m_shakePeriod <= 0.0f)
        return;
    m_shakeClock += dt;
    if (m_shakeClock <= m_shakePeriod)
        return;

    // The two draws in this order: along the right, then along the up axis.
    const float decay = shake.decay == dt_Linear ? shake.timer / m_shakeStart : 1.0f;
    const float a = RandomOffset(decay * shake.amplitude);
    const float b = RandomOffset(decay * shake.amplitude);
    m_shakeOffset = a * camera.GetRight() + b * camera.GetUp();

    if (m_shakeClock > kCatchUpSteps * m_shakePeriod)
        m_shakeClock = std::fmod(m_shakeClock, m_shakePeriod);
    while (m_shakeClock > m_shakePeriod)
        m_shakeClock -= m_shakePeriod;
}

void CameraControlRoutine::HoldTargets(CameraComponent& camera)
{
    // A name met for the first time was set since the last update, by a routine or script that
    // ran before this one, so its entity is still there.
    ForEachBehavior(camera,
                    [this](const CameraBehavior& behavior)
                    {
                        Entity* target = behavior.targetEntity;
                        if (!target || std::find(m_heldTargets.begin(), m_heldTargets.end(), target) !=
                                           m_heldTargets.end())
                            return;
                        target->AddRef();
                        m_heldTargets.push_back(target);
                    });
}

void CameraControlRoutine::ReleaseTargets(bool all)
{
    CameraComponent* camera = m_singletons.camera;
    auto release = [&](Entity* target)
    {
        // A behaviour must not name a target whose last reference this may be.
        bool named = false;
        if (camera)
            ForEachBehavior(*camera,
                            [&](CameraBehavior& behavior)
                            {
                                if (behavior.targetEntity != target)
                                    return;
                                if (all || target->IsDestroyed())
                                    behavior.targetEntity = nullptr;
                                else
                                    named = true;
                            });
        if (named)
            return false;
        if (target->RemoveRef() <= 0)
            target->DeleteSelf();
        return true;
    };
    m_heldTargets.erase(std::remove_if(m_heldTargets.begin(), m_heldTargets.end(), release),
                        m_heldTargets.end());
}
