#include "Game/AnimationControlRoutine.h"

#include "Meshvault/AnimationData.h"

#include <cmath>

namespace
{
// The gameplay library reads a clip's length through the asset pipeline's header alone, without
// linking it; the sanitizer's check of the clip's dynamic type would need the class's type
// information from that library, so it is left out of this one read.
[[gnu::no_sanitize("vptr")]] float ClipLength(const AnimationData& clip)
{
    return clip.duration;
}
} // namespace

float AnimationControlRoutine::FacingYaw(const glm::vec2& direction)
{
    // The negated y keeps the sign of a zero, so (0, 0) faces pi.
    return std::atan2(direction.x, -direction.y);
}

void AnimationControlRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        const float yaw = FacingYaw(record.controller->direction);
        record.transform->rotation = glm::quat(std::cos(yaw / 2.0f), 0.0f, 0.0f, std::sin(yaw / 2.0f));
        if (record.animation)
            PlayRequests(*record.animationController, *record.animation, dt);
    }
}

bool AnimationControlRoutine::CanBeReplacedAtOnce(AnimationType current)
{
    return current == e_idle || current == e_walk || current == e_jumpAnim;
}

void AnimationControlRoutine::PlayRequests(AnimationController& controller, AnimationComponent& animation,
                                           float dt)
{
    // Requests for the clip that already plays restart nothing.
    controller.timeSinceLastAnimChange += dt;
    AnimationRequestQueue& queue = controller.requests;
    while (!queue.empty() && queue.front().requestedAnim == controller.currAnim.requestedAnim)
        queue.pop_front();
    if (queue.empty())
        return;

    if (controller.interuptAnim)
    {
        controller.timeSinceLastAnimChange = controller.currAnim.requestedDuration;
        controller.interuptAnim = false;
    }
    const bool running = controller.currAnim.requestedDuration > controller.timeSinceLastAnimChange;
    if (running && !CanBeReplacedAtOnce(controller.currAnim.requestedAnim))
        return;

    // A clip the model lacks has no length to fit: its request is dropped.
    const AnimationRequest request = queue.front();
    queue.pop_front();
    const int clip = request.requestedAnim;
    const AnimationData* data = clip >= 0 && static_cast<std::size_t>(clip) < animation.animations.size()
                                    ? animation.animations[clip].animationData
                                    : nullptr;
    if (!data)
        return;

    controller.currAnim = request;
    const float length = ClipLength(*data);
    if (request.requestedDuration <= 0.0f)
    {
        controller.currAnim.requestedDuration = length;
        animation.animationSpeed = 1.0f;
    }
    else
        animation.animationSpeed = length / request.requestedDuration;

    animation.previousAnimation = animation.currentAnimation;
    animation.currentAnimation = clip;
    animation.playOnlyOnce = !request.loop;
    animation.blendFactor = request.blendFactor;
    animation.restartCurrentAnimation = true;
    controller.timeSinceLastAnimChange = 0.0f;
}
