#include "Game/RotatorRoutine.h"

#include "Base/AssertHandler.h"
#include "FractylPhysics/IFtEntity.h"
#include "Game/LiveEntities.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace
{
constexpr float kFullTurn = 360.0f;
/// Beyond this many turns an angle is first brought near the range in one step.
constexpr float kWrapSteps = 64.0f;

void End(RotatorComponent& rotator)
{
    rotator.mode = rm_None;
    rotator.activeMode = rm_None;
}

float WrapAngle(float angle)
{
    // A non-finite angle has no place on the circle; stepping it would never end.
    if (!std::isfinite(angle))
        return angle;
    if (std::fabs(angle) > kWrapSteps * kFullTurn)
        angle = std::fmod(angle, kFullTurn);
    while (angle < 0.0f)
        angle += kFullTurn;
    while (angle > kFullTurn)
        angle -= kFullTurn;
    return angle;
}

glm::quat AboutAxis(float degrees, const glm::vec3& axis)
{
    return glm::angleAxis(glm::radians(degrees), axis);
}
} // namespace

glm::vec3 RotatorRoutine::Wrap(glm::vec3 angles)
{
    return glm::vec3(WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z));
}

glm::vec3 RotatorRoutine::ShortestDifference(const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec3 a = Wrap(to - from);
    const glm::vec3 b = Wrap(glm::vec3(kFullTurn) - (to - from));
    return glm::vec3(b.x > a.x ? a.x : -b.x, b.y > a.y ? a.y : -b.y, b.z > a.z ? a.z : -b.z);
}

glm::vec3 RotatorRoutine::LookAngles(const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec3 d = to - from;
    return glm::vec3(0.0f, glm::degrees(std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y))),
                     glm::degrees(std::atan2(d.y, d.x)));
}

glm::quat RotatorRoutine::Turn(const glm::quat& q, const glm::vec3& angles, float k)
{
    return AboutAxis(angles.z * k, glm::vec3(0.0f, 0.0f, 1.0f)) * q *
           AboutAxis(-angles.y * k, glm::vec3(0.0f, 1.0f, 0.0f)) *
           AboutAxis(angles.x * k, glm::vec3(1.0f, 0.0f, 0.0f));
}

void RotatorRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        RotatorComponent& rotator = *record.rotator;
        if (rotator.mode != rotator.activeMode)
        {
            rotator.activeMode = rotator.mode;
            Enter(record);
        }
        // Angles are kept in range only while a mode runs.
        if (rotator.activeMode != rm_None)
            rotator.prevAngles = Wrap(rotator.prevAngles);
        Step(record, dt);

        IFtEntity* physics = record.physics ? record.physics->physicsEntity : nullptr;
        if (physics)
            physics->SetOrientation(record.transform->rotation);
    }
}

void RotatorRoutine::Enter(Record& record)
{
    RotatorComponent& r = *record.rotator;
    switch (r.activeMode)
    {
    case rm_AngularVelocity:
        r.timer = r.duration;
        break;
    case rm_FixedRotationDuration:
    {
        const glm::vec3 turn = ShortestDifference(r.prevAngles, r.rotation);
        if (r.duration > 0.0f)
        {
            r.angularVelocity = turn / r.duration;
            r.timer = r.duration;
            break;
        }
        // Without a duration the turn is made at once.
        r.angularVelocity = turn;
        record.transform->rotation = Turn(record.transform->rotation, turn, 1.0f);
        r.prevAngles += turn;
        End(r);
        break;
    }
    case rm_LookEntityDuration:
    {
        const bool holds = r.duration > 0.0f;
        ASSERT_AT(holds, "rotator->duration > 0.0f", "..\\Source\\Game\\RotatorRoutine", 190);
        if (!holds)
            End(r);
        break;
    }
    default:
        // The speed and look-at-position modes have no steps: the entity keeps its rotation.
        break;
    }
}

void RotatorRoutine::Step(Record& record, float dt)
{
    RotatorComponent& r = *record.rotator;
    glm::quat& q = record.transform->rotation;
    switch (r.activeMode)
    {
    case rm_AngularVelocity:
    case rm_FixedRotationDuration:
        // The frame that ends a timed turn still turns a whole frame.
        if (r.duration > 0.0f)
        {
            r.timer -= dt;
            if (r.timer < 0.0f)
                End(r);
        }
        q = Turn(q, r.angularVelocity, dt);
        r.prevAngles += r.angularVelocity * dt;
        break;
    case rm_LookEntityDuration:
    {
        // It never ends while the target is there: each second covers 1 / duration of what is left.
        const Transform* target = LiveEntities::TransformOf(r.target);
        if (!target || !(r.duration > 0.0f))
        {
            End(r);
            break;
        }
        const glm::vec3 look = LookAngles(record.transform->pos, target->pos);
        r.angularVelocity = ShortestDifference(r.prevAngles, look) / r.duration;
        q = Turn(q, r.angularVelocity, dt);
        r.prevAngles += r.angularVelocity * dt;
        break;
    }
    default:
        break;
    }
}
