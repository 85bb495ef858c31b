#include "Game/ExplodeManager.h"

#include "Base/AssertHandler.h"
#include "Core/Design.h"
#include "Game/Contacts.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace
{
void CountDownHitTimers(std::vector<HitTimer>& timers, float dt)
{
    // A timer that ran out takes the last one's place; their order does not matter.
    for (std::size_t i = 0; i < timers.size();)
    {
        timers[i].timer -= dt;
        if (timers[i].timer < 0.0f)
        {
            timers[i] = timers.back();
            timers.pop_back();
        }
        else
            ++i;
    }
}

bool HasHitTimer(const std::vector<HitTimer>& timers, unsigned id)
{
    return std::any_of(timers.begin(), timers.end(), [id](const HitTimer& t) { return t.entity == id; });
}

/// One hit's damage: a default buff of health, applied once in the next resource update.
ResourceBuff Damage(int damage)
{
    ResourceBuff buff;
    buff.type = e_rtHealth;
    buff.amount = -damage;
    return buff;
}
} // namespace

void ExplodeManager::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        Explode& e = *record.explode;
        bool destroy = false;
        CountDownHitTimers(e.hitTimers, dt);

        if (record.collider)
        {
            for (const FtCollisionRecord& contact : record.collider->contacts)
            {
                Entity* target = Contacts::LiveOther(contact, id);
                if (!target)
                    continue;
                const bool landed = Hit(record, *target);
                // Touching anything that exists ends it, hit or not.
                if (e.destroyOnCollision)
                    destroy = true;
                if (!landed)
                    continue;

                // Sound and effect of a hit: every hit, or only the first of an area hitting everyone.
                const bool announce = e.onDamageRepeat || e.hitTimers.empty();
                if (announce && e.onDamageSound != PLAY_NOTHING && record.audio)
                    record.audio->sfxQueue.push_back(e.onDamageSound);
                if (announce && e.onDamageEntity)
                {
                    const Transform* at =
                        e.spawnOnTarget ? target->GetComponent<Transform>() : record.transform;
                    Spawn(e.onDamageEntity, at ? &at->pos : nullptr);
                }

                // A single-target area hits one target a frame; the others count hits with timers.
                if (!e.damageEveryone)
                    break;
                e.hitTimers.push_back(HitTimer{target->GetId(), e.hitDelay});
                if (e.maxHitCount > 0 && ++e.hitCount > e.maxHitCount)
                    destroy = true;
            }
        }

        // A negative lifetime never runs out.
        if (e.expireTime >= 0.0f)
        {
            e.expireTime -= dt;
            if (e.expireTime <= 0.0f)
                destroy = true;
        }
        if (destroy && m_singletons.destroyEntity)
            m_singletons.destroyEntity->entityIds.push_back(id);
    }
}

bool ExplodeManager::Hit(Record& record, Entity& target)
{
    // The target's components of the types this routine declared.
    Record targetRecord;
    ExplodeManagerDeclarations::FillRecord(targetRecord, &target, m_componentEntries);
    ResourceStore* store = targetRecord.resources;
    const Explode& e = *record.explode;
    if (!store || store->invincible != 0 || HasHitTimer(e.hitTimers, target.GetId()))
        return false;

    store->resourceBuffs.push_back(Damage(e.damage));
    CharacterController* controller = targetRecord.controller;
    if (e.knockback && controller && !controller->immuneToDisable)
        KnockBack(record, target, targetRecord);
    return true;
}

void ExplodeManager::KnockBack(const Record& record, Entity& target, const Record& targetRecord)
{
    const Explode& e = *record.explode;
    CharacterController& controller = *targetRecord.controller;
    const Transform* targetTransform = targetRecord.transform;
    const Transform* blastTransform = record.transform;

    // Away from the blast; from straight above or below, back from the target's facing.
    glm::vec2 away(0.0f);
    if (targetTransform && blastTransform)
        away = glm::vec2(targetTransform->pos - blastTransform->pos);
    if (away != glm::vec2(0.0f))
        away = glm::normalize(away);
    else
        away = -controller.direction;
    controller.knockbackVelocity = glm::vec3(e.knockbackSpeed * away, e.knockbackZSpeed);
    controller.controllerState = e_knockbackControl;
    controller.knockbackDuration = e.knockbackDuration;
    controller.stunDuration = e.stunDuration;

    // The stun marker over the target's head, following it, gone half a second after the stun.
    if (!targetTransform || !blastTransform)
        return;
    const Collider* collider = targetRecord.collider;
    const glm::vec3 top = targetTransform->pos + glm::vec3(0.0f, 0.0f, collider ? collider->scale.z : 0.0f);
    Entity* marker = Spawn(StunMarker(), &top);
    if (!marker)
        return;
    if (Attachable* attachable = marker->GetComponent<Attachable>())
        attachable->pOtherEntity = &target;
    if (Explode* lifetime = marker->GetComponent<Explode>())
        lifetime->expireTime = e.knockbackDuration + e.stunDuration + kStunMarkerExtraTime;
}

Entity* ExplodeManager::Spawn(EntityDef* prototype, const glm::vec3* position)
{
    Design* design = Design::GetInstance();
    Entity* clone = design && prototype ? design->CloneEntity(prototype) : nullptr;
    if (!clone)
        return nullptr;
    Transform* transform = clone->GetComponent<Transform>();
    if (transform && position)
        transform->pos = *position;
    return clone;
}

EntityDef* ExplodeManager::StunMarker()
{
    const Design* design = Design::GetInstance();
    EntityDef* marker = design ? design->GetEntityDef(kStunMarkerName) : nullptr;
    if (!marker && design && !m_reportedNoStunMarker)
    {
        Base::ReportProblem(std::string("The design has no prototype \"") + kStunMarkerName +
                            "\": stunned characters get no stun marker");
        m_reportedNoStunMarker = true;
    }
    return marker;
}
