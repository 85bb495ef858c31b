/*
 * Advances each recorded entity by one frame according to its movementType, with progress kept in
 * the Move component between calls. OnEntityCreated prepares the start values that bouncing and
 * lobbing rely on, so Update reads them without checking. Whichever case ran, the resulting
 * position is handed to the physics entity at the end of the loop body.
 */
#include "Game/MoveRoutine.h"

#include "Base/AssertHandler.h"
#include "FractylPhysics/IFtEntity.h"
#include "Game/LiveEntities.h"

#include <cmath>
#include <glm/geometric.hpp>

void MoveRoutine::OnInitAppPrivate()
{
    // Gravity is zero until this runs, and both the launch velocity and the flight read it, so it
    // has to be set before a lobbed entity is announced.
    m_gravity = kGravity;
}

void MoveRoutine::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    const Record& record = *m_records.Find(entity->GetId());
    Move& move = *record.move;
    const glm::vec3& position = record.transform->pos;
    switch (move.movementType)
    {
    case e_bounce:
    case e_bounceSine:
        ASSERT_AT(move.waitTime >= 0.0f, "move->waitTime >= 0.0f", "..\\Source\\Game\\MoveRoutine", 48);
        move.direction = glm::vec3(0.0f, 0.0f, 1.0f);
        move.zStart = position.z;
        // The countdown starts full, so the first limit reached gets its pause too. With min 0 the
        // mover starts on its lower limit and therefore waits before it first rises.
        move.waitTimeTick = move.waitTime;
        break;
    case e_projectileLob:
    {
        // The velocity that reaches targetPos after the hang time under gravity.
        const float tFinal = move.lobHangTime;
        ASSERT_AT(tFinal > 0.0f, "tFinal > 0.0f", "..\\Source\\Game\\MoveRoutine", 57);
        if (!(tFinal > 0.0f))
            break;
        // Solves target = position + v * t + g * t * t / 2 for v. A target 30 away along x with 3
        // seconds of flight gives (10, 0, 0) + (0, 0, 14.7).
        const glm::vec3 velocity = (move.targetPos - position) / tFinal - m_gravity * 0.5f * tFinal;
        move.speed = glm::length(velocity);
        move.direction = move.speed > 0.0f ? velocity / move.speed : glm::vec3(0.0f);
        break;
    }
    default:
        break;
    }
}

void MoveRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        Move& move = *record.move;
        glm::vec3& position = record.transform->pos;
        switch (move.movementType)
        {
        case e_independentMove:
            position += move.direction * move.speed * dt;
            break;
        case e_followEntity:
            if (const Transform* target = LiveEntities::TransformOf(move.targetID))
                position = target->pos;
            break;
        case e_seekEntity:
        {
            // On the target already, there is no direction to go: the mover stands.
            const Transform* target = LiveEntities::TransformOf(move.targetID);
            const glm::vec3 toTarget = target ? target->pos - position : glm::vec3(0.0f);
            if (toTarget == glm::vec3(0.0f))
                break;
            move.direction = glm::normalize(toTarget);
            position += move.direction * move.speed * dt;
            break;
        }
        case e_bounce:
            Bounce(move, position, dt);
            break;
        case e_projectileLob:
            Lob(move, position, dt);
            break;
        case e_bounceSine:
        {
            // Between zStart and zStart + max - min, starting at the bottom.
            move.timer += dt;
            const float half = (move.max - move.min) / 2.0f;
            // With min 0, max 5 and speed 1, half is 2.5: timer 0 gives zStart, and timer pi gives
            // zStart + 5.
            position.z = move.zStart + half - std::cos(move.speed * move.timer) * half;
            break;
        }
        default:
            break;
        }

        IFtEntity* physics = record.physics ? record.physics->physicsEntity : nullptr;
        if (physics)
            physics->SetPosition(position);
    }
}

void MoveRoutine::Bounce(Move& move, glm::vec3& position, float dt)
{
    // At a limit the mover waits, then turns and moves on in the same frame.
    float turn = 0.0f;
    if (position.z >= move.max + move.zStart)
        turn = -1.0f;
    else if (position.z <= move.min + move.zStart)
        turn = 1.0f;
    if (turn != 0.0f)
    {
        // A countdown of exactly 0 still waits, so a waitTime of 0 holds the mover for one frame.
        // With 0.05 and frames of 0.02 it waits three frames and turns in the fourth.
        if (move.waitTimeTick >= 0.0f)
        {
            move.waitTimeTick -= dt;
            return;
        }
        move.direction = glm::vec3(0.0f, 0.0f, turn);
        move.waitTimeTick = move.waitTime;
    }
    position += move.direction * move.speed * dt;
}

void MoveRoutine::Lob(Move& move, glm::vec3& position, float dt) const
{
    // The old velocity must be read before speed and direction are overwritten. Adding half of g *
    // dt * dt makes the step exact for constant gravity, so the arc does not depend on the frame
    // length.
    const glm::vec3 velocity = move.direction * move.speed;
    position += velocity * dt + m_gravity * 0.5f * dt * dt;
    const glm::vec3 next = velocity + m_gravity * dt;
    move.speed = glm::length(next);
    move.direction = move.speed > 0.0f ? next / move.speed : glm::vec3(0.0f);
}
