#include "Game/CharacterControllerRoutine.h"

#include "FractylPhysics/IFtBody.h"

#include <glm/geometric.hpp>

namespace
{
// The clips this routine asks for; built from the default request.
constexpr AnimationRequest kIdle{e_idle, -1.0f, false, true, 0.0f};
constexpr AnimationRequest kWalk{e_walk, -1.0f, false, true, 0.0f};
constexpr AnimationRequest kJump{e_jumpAnim, 0.95f, false, false, 0.0f};
constexpr AnimationRequest kIdleOnPositionLock{e_idle, -1.0f, false, false, 0.0f};

void Queue(AnimationController* animation, const AnimationRequest& request)
{
    if (animation)
        animation->requests.push_back(request);
}

AnimationType CurrentClip(const AnimationController* animation)
{
    return animation ? animation->currAnim.requestedAnim : e_animInvald;
}

void EndDisable(CharacterController& c)
{
    c.controllerState = e_normalControl;
    c.knockbackVelocity = glm::vec3(0.0f);
    c.stunDuration = 0.0f;
    c.knockbackDuration = 0.0f;
    c.controlStateTime = 0.0f;
}

void Stun(CharacterController& c, IFtBody& body, float dt)
{
    body.SetLinearVelocity(glm::vec3(0.0f));
    c.stunDuration -= dt;
    c.controlStateTime += dt;
    if (c.stunDuration <= 0.0f)
        EndDisable(c);
}

void Knockback(CharacterController& c, IFtBody& body, float dt)
{
    // The vertical push is given once, on the first frame; gravity takes it from there.
    if (c.controlStateTime == 0.0f)
        body.SetLinearVelocityZ(c.knockbackVelocity.z);
    body.SetLinearVelocityX(c.knockbackVelocity.x);
    body.SetLinearVelocityY(c.knockbackVelocity.y);
    c.knockbackDuration -= dt;
    c.controlStateTime += dt;
    if (c.knockbackDuration > 0.0f)
        return;

    // A stun still owed follows the knockback.
    if (c.stunDuration > 0.0f)
    {
        c.controllerState = e_stunnedControl;
        c.knockbackVelocity = glm::vec3(0.0f);
        c.knockbackDuration = 0.0f;
        c.controlStateTime = 0.0f;
    }
    else
        EndDisable(c);
}

/// A collision flag blocks movement along its axis in one direction.
glm::vec2 ApplyCollisionFlags(const CharacterController& c, glm::vec2 v)
{
    if ((v.x > 0.0f && c.xCollisionFlag == e_posCFlag) || (v.x < 0.0f && c.xCollisionFlag == e_negCFlag))
        v.x = 0.0f;
    // The y flags pair the other way round.
    if ((v.y < 0.0f && c.yCollisionFlag == e_posCFlag) || (v.y > 0.0f && c.yCollisionFlag == e_negCFlag))
        v.y = 0.0f;
    return v;
}

/// Normal control; false when the character is fully locked and nothing more is done this frame.
bool Walk(CharacterController& c, IFtBody& body, AnimationController* animation)
{
    if (c.fullyLocked)
    {
        body.SetLinearVelocityX(0.0f);
        body.SetLinearVelocityY(0.0f);
        return false;
    }

    // Walking: the input relative to the camera, at the character's speed whatever its length.
    glm::vec2 v = c.forward * c.moveForward + c.right * c.moveRight;
    const AnimationType clip = CurrentClip(animation);
    if (v != glm::vec2(0.0f))
    {
        c.direction = v / glm::length(v);
        v = c.direction * c.speed;
        if (clip == e_idle || (clip == e_jumpAnim && c.grounded))
            Queue(animation, kWalk);
    }
    else if (clip == e_walk || (clip == e_jumpAnim && c.grounded))
        Queue(animation, kIdle);

    v = ApplyCollisionFlags(c, v);
    body.SetLinearVelocityX(c.velocityMod.x + v.x);
    body.SetLinearVelocityY(c.velocityMod.y + v.y);
    if (!c.jumping && c.grounded)
        body.SetLinearVelocityZ(0.0f);

    // A jump request counts only on the ground, and only in this frame.
    if (c.jump && c.grounded)
    {
        c.grounded = false;
        body.AddLinearVelocityZ(c.jumpSpeed);
        c.jumping = true;
        Queue(animation, kJump);
    }
    c.jump = false;

    if (c.positionLock)
    {
        body.SetLinearVelocityX(c.velocityMod.x);
        body.SetLinearVelocityY(c.velocityMod.y);
        if (clip == e_walk)
            Queue(animation, kIdleOnPositionLock);
    }
    return true;
}

void Finish(CharacterController& c, IFtBody& body)
{
    body.SetAngularVelocity(glm::vec3(0.0f));
    body.LockRotation();
    c.velocityMod = glm::vec3(0.0f);
}
} // namespace

void CharacterControllerRoutine::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    if (IFtBody* body = m_records.Find(entity->GetId())->body->physicsBody)
        body->LockRotation();
}

void CharacterControllerRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        // An entity that the physics library gave no body is left alone.
        IFtBody* body = record.body->physicsBody;
        if (!body)
            continue;
        CharacterController& c = *record.controller;

        switch (c.controllerState)
        {
        case e_stunnedControl:
            Stun(c, *body, dt);
            break;
        case e_knockbackControl:
            Knockback(c, *body, dt);
            break;
        default:
            if (!Walk(c, *body, record.animation))
                continue;
            break;
        }
        Finish(c, *body);
    }
}
