/*
 * Each frame this code turns the mode ordered on a component into motion, either by adding to the
 * Transform's position or by setting the physics body's velocity. Update runs Enter once when a
 * mode is new, then Step on that same frame and on each later one, and last Carry, which passes
 * the component's velocity on to touching characters. The mode and activeMode pair is the shared
 * state: Enter and Step branch on activeMode, and End clears both. Enter has to come before Step,
 * because it loads the timer and the fixed velocity that Step uses.
 */
#include "Game/TranslatorRoutine.h"

#include "Base/AssertHandler.h"
#include "FractylPhysics/IFtBody.h"
#include "FractylPhysics/IFtEntity.h"
#include "Game/Contacts.h"
#include "Game/LiveEntities.h"

#include <glm/geometric.hpp>

namespace
{
constexpr const char* kSource = "..\\Source\\Game\\TranslatorRoutine";

// With both fields equal, the next Update skips Enter and goes straight to Step, whose tm_None
// case stops a physics-driven body.
void End(TranslatorComponent& translator)
{
    translator.mode = tm_None;
    translator.activeMode = tm_None;
}

/// Reports a mode that cannot start and ends it, so that nothing divides by its zero.
bool Require(bool holds, const char* expression, int line, TranslatorComponent& translator)
{
    ASSERT_AT(holds, expression, kSource, line);
    if (!holds)
        End(translator);
    return holds;
}

/// The step along d at the speed for one frame, or all of d when that is less; true when it is
/// all of d.
bool Approach(const glm::vec3& d, float speed, float dt, glm::vec3& step)
{
    // The result has two meanings: a velocity on false, which the caller scales by dt, and a whole
    // displacement on true, which it must not scale. At speed 4 and dt 0.5 the reach is 2: a
    // distance of 10 gives a velocity of length 4, a distance of 1 gives d itself. A zero distance
    // counts as arrived and so is never divided by.
    const float length = glm::length(d);
    if (length > 0.0f && length > speed * dt)
    {
        step = d / length * speed;
        return false;
    }
    step = d;
    return true;
}
} // namespace

void TranslatorRoutine::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    // The base call comes first because this lookup is dereferenced at once and needs the record
    // to exist.
    Record& record = *m_records.Find(entity->GetId());
    IFtBody* body = record.body ? record.body->physicsBody : nullptr;
    if (body)
        body->LockRotation();
    record.translator->prevPos = record.transform->pos;
    // Without a Body there is no velocity to set, so the moves must go through the Transform.
    if (!record.body)
        record.translator->usePhysics = false;
}

void TranslatorRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        TranslatorComponent& translator = *record.translator;
        IFtBody* body = record.body ? record.body->physicsBody : nullptr;
        // Repeated every frame, so a body that was still null at creation is locked once it is
        // there.
        if (body)
            body->LockRotation();

        if (translator.mode != translator.activeMode)
        {
            // Set before Enter, which switches on activeMode and may clear it again through End.
            // Ordering the mode that is already running changes nothing here, so its timer is not
            // reloaded.
            translator.activeMode = translator.mode;
            Enter(record);
        }
        Step(record, dt);

        IFtEntity* physics = record.physics ? record.physics->physicsEntity : nullptr;
        // A move made on the Transform is copied to the physics entity, which would otherwise stay
        // behind.
        if (!translator.usePhysics && physics)
            physics->SetPosition(record.transform->pos);
        if (record.body && record.collider)
            Carry(record, id);
    }
}

void TranslatorRoutine::Enter(Record& record)
{
    TranslatorComponent& t = *record.translator;
    const glm::vec3& pos = record.transform->pos;
    IFtBody* body = record.body ? record.body->physicsBody : nullptr;
    switch (t.activeMode)
    {
    case tm_None:
        // Reached when tm_None is written over a running mode; a mode that ends by itself never
        // comes here, since End leaves both fields equal.
        if (t.usePhysics && body)
            body->SetLinearVelocity(glm::vec3(0.0f));
        break;
    case tm_VelocityDuration:
        t.timer = t.duration;
        break;
    case tm_PositionDuration:
        if (!Require(t.duration > 0.0f, "translator->duration > 0.0f", 118, t))
            break;
        // Worked out once and not aimed again: 10 units in a duration of 4 gives 2.5 units per
        // second until the timer runs out.
        t.velocity = (t.position - pos) / t.duration;
        t.timer = t.duration;
        break;
    case tm_PositionSpeed:
    {
        if (!Require(t.speed > 0.0f, "translator->speed > 0.0f", 125, t))
            break;
        // Already there, it has no direction and goes nowhere.
        const glm::vec3 d = t.position - pos;
        // Normalizing a zero vector would divide by its zero length. Without physics, Step leaves
        // this value alone and Carry reads it.
        t.velocity = d == glm::vec3(0.0f) ? glm::vec3(0.0f) : glm::normalize(d) * t.speed;
        break;
    }
    case tm_EntityDuration:
        // Only the check belongs here; the target can move, so Step works out the velocity anew
        // each frame.
        Require(t.duration > 0.0f, "translator->duration > 0.0f", 135, t);
        break;
    case tm_EntitySpeed:
        Require(t.speed > 0.0f, "translator->speed > 0.0f", 139, t);
        break;
    default:
        break;
    }
}

void TranslatorRoutine::Step(Record& record, float dt)
{
    TranslatorComponent& t = *record.translator;
    glm::vec3& pos = record.transform->pos;
    IFtBody* body = record.body ? record.body->physicsBody : nullptr;
    const bool physics = t.usePhysics;
    // Multiplies per axis, so a zero in lockAxes holds that axis still.
    auto lock = [&t](const glm::vec3& v) { return v * t.lockAxes; };
    auto setVelocity = [body](const glm::vec3& v)
    {
        if (body)
            body->SetLinearVelocity(v);
    };

    switch (t.activeMode)
    {
    case tm_None:
        if (physics)
            setVelocity(glm::vec3(0.0f));
        break;
    case tm_VelocityDuration:
        t.timer -= dt;
        if (physics)
            setVelocity(2.0f * lock(t.velocity));
        else
            pos += lock(t.velocity) * dt;
        // The frame that ends the mode has already moved. A duration of zero or less never ends
        // it, so it runs until another mode is ordered.
        if (t.timer < 0.0f && t.duration > 0.0f)
            End(t);
        break;
    case tm_PositionDuration:
        t.timer -= dt;
        // Tested before moving, and a timer of exactly 0 still moves: with duration 1 and dt 0.25,
        // four frames each cover a quarter of the way and the fifth ends the mode.
        if (t.timer < 0.0f)
        {
            End(t);
            if (physics)
                setVelocity(glm::vec3(0.0f));
        }
        else if (physics)
            setVelocity(2.0f * lock(t.velocity));
        else
            pos += lock(t.velocity) * dt;
        break;
    case tm_PositionSpeed:
    {
        glm::vec3 step;
        const bool arrives = Approach(t.position - pos, t.speed, dt, step);
        if (physics)
        {
            t.velocity = 2.0f * lock(step);
            setVelocity(t.velocity);
        }
        else
            pos += arrives ? lock(step) : lock(step) * dt;
        if (arrives)
            End(t);
        break;
    }
    case tm_EntityDuration:
    {
        const Transform* target = LiveEntities::TransformOf(t.target);
        // The duration is tested again every frame because it can change after Enter; written as a
        // negation, the test also turns away NaN.
        if (!target || !(t.duration > 0.0f))
        {
            End(t);
            break;
        }
        // The duration is not counted down but sets how fast the gap closes: a gap of 10 with
        // duration 2 gives 5 units per second, and once the gap is 9.5 it gives 4.75. The mode
        // lasts until the target is gone.
        t.velocity = (target->pos - pos) / t.duration;
        if (physics)
            setVelocity(lock(t.velocity));
        else
            pos += lock(t.velocity) * dt;
        break;
    }
    case tm_EntitySpeed:
    {
        // Near the target it snaps onto it and keeps following.
        const Transform* target = LiveEntities::TransformOf(t.target);
        if (!target)
        {
            End(t);
            break;
        }
        glm::vec3 step;
        const bool arrives = Approach(target->pos - pos, t.speed, dt, step);
        if (physics)
        {
            t.velocity = arrives ? 2.0f * lock(step) : lock(step);
            setVelocity(t.velocity);
        }
        else
            pos += arrives ? lock(step) : lock(step) * dt;
        break;
    }
    default:
        break;
    }
}

void TranslatorRoutine::Carry(const Record& record, unsigned self) const
{
    // Keeps x and y and drops z, so a vertical move adds nothing to the characters.
    const glm::vec2 carried(record.translator->velocity);
    const ComponentType controllerType = DeclaredType(ComponentRow::controller);
    for (const FtCollisionRecord& contact : record.collider->contacts)
    {
        Entity* other = Contacts::LiveOther(contact, self);
        auto* controller =
            other ? static_cast<CharacterController*>(other->GetComponent(controllerType)) : nullptr;
        if (!controller)
            continue;
        // Added rather than assigned, so it sums with what others have put into velocityMod.
        controller->velocityMod.x += carried.x;
        controller->velocityMod.y += carried.y;
    }
}
