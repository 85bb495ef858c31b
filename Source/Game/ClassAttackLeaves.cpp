// The heavy and special attacks of the three classes: the charge that grows while an attack is
// held, the shots and swings it strengthens, the knight's dash, the archer's special shot and the
// ninja's invisibility.

#include "Game/WeaponBehaviors.h"

#include "Core/Transform.h"
#include "Game/Combat.h"
#include "Game/LeafAccess.h"
#include "Game/Movement.h"
#include "Game/Resources.h"
#include "Graphics/Render.h"
#include "Physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Where a charge's channel stands, from the owner's own components; all null when one is missing.
struct ChannelBase
{
    const Transform* transform = nullptr;
    const CharacterController* controller = nullptr;
    const Collider* collider = nullptr;

    explicit ChannelBase(const Entity* owner)
        : transform(Leaf::Own<Transform>(owner)), controller(Leaf::Own<CharacterController>(owner)),
          collider(Leaf::Own<Collider>(owner))
    {
        if (!transform || !controller || !collider)
            transform = nullptr, controller = nullptr, collider = nullptr;
    }
    explicit operator bool() const { return transform != nullptr; }
};

/// The weapon's damage, doubled by a full charge, which is used up.
int ChargedDamage(Weapon& weapon)
{
    const int damage = weapon.fullyCharged ? weapon.damage * 2 : weapon.damage;
    weapon.fullyCharged = false;
    return damage;
}

/// A charged shot of the weapon's projectile, launched 2 units in front.
Leaf::Spawn LaunchChargedShot(Blackboard* blackboard)
{
    const Leaf::Spawn shot =
        Leaf::SpawnFrom<Move, Explode>(blackboard, &Weapon::projectileDef, Leaf::OwnerAccess::e_read);
    if (shot)
        Leaf::Launch(shot, 2.0f);
    return shot;
}
} // namespace

WaitForReleaseTask::WaitForReleaseTask(BT::Node* node, Blackboard* blackboard, Shape shape)
    : Task(node, blackboard), m_shape(shape)
{
}

WaitForReleaseTask::~WaitForReleaseTask()
{
    CleanUp();
}

void WaitForReleaseTask::OnInitialize()
{
    CleanUp();
    Weapon* weapon = m_blackboard ? m_blackboard->weapon : nullptr;
    m_ready = weapon && m_blackboard->inventory && ChannelBase(m_blackboard->owner) &&
              Leaf::Provides<Transform>(weapon->heavyChannellingDef) &&
              Leaf::Provides<Transform>(weapon->chargedParticleDef);
    if (!m_ready)
        return;

    // The charge time is the phase the tree loaded; the channel grows over it
    weapon->fullyCharged = false;
    m_particleId = 0;
    m_chargeLeft = weapon->cooldownLeft;
    m_size = weapon->minChannelling;
    m_growthRate =
        m_chargeLeft != 0.0f ? (weapon->maxChannelling - weapon->minChannelling) / m_chargeLeft : 0.0f;
    weapon->charging = true;

    Entity* channel = Leaf::Clone(weapon->heavyChannellingDef);
    m_channelId = channel ? channel->GetId() : 0;
    PlaceChannel();
}

BT::Status WaitForReleaseTask::Update(float dt)
{
    if (!m_ready)
        return BT::BH_FAILURE;
    Weapon* weapon = m_blackboard->weapon;

    // Charging, or fully charged: then the particle shows, once
    if (m_chargeLeft > 0.0f)
    {
        m_chargeLeft -= dt;
        m_size = std::min(m_size + m_growthRate * dt, weapon->maxChannelling);
        PlaceChannel();
    }
    else
    {
        weapon->fullyCharged = true;
        weapon->cooldownLeft = 0.0f;
        m_size = weapon->maxChannelling;
        PlaceChannel();
        if (m_particleId == 0)
        {
            if (Entity* particle = Leaf::Clone(weapon->chargedParticleDef))
            {
                m_particleId = particle->GetId();
                Leaf::Own<Transform>(particle)->pos = Leaf::Own<Transform>(m_blackboard->owner)->pos;
            }
        }
    }

    // Held on, or let go: the charge reached is what the heavy leaf uses
    if (m_blackboard->inventory->currentAttackType != e_atInvalid)
        return BT::BH_RUNNING;
    weapon->finalChannelling = m_size;
    return BT::BH_SUCCESS;
}

void WaitForReleaseTask::OnTerminate(BT::Status)
{
    CleanUp();
}

void WaitForReleaseTask::PlaceChannel() const
{
    Transform* channel = Leaf::Own<Transform>(Leaf::Find(m_channelId));
    const ChannelBase base(m_blackboard->owner);
    if (!channel || !base)
        return;

    const Weapon& weapon = *m_blackboard->weapon;
    const glm::vec2 facing = base.controller->direction;
    const float height = base.transform->pos.z - base.collider->scale.z + weapon.nozzleHeight;
    if (m_shape == Shape::e_knight)
    {
        channel->pos = Leaf::InFront(base.transform->pos, facing, weapon.maxChannelling + 2.0f);
        channel->scale = glm::vec3(m_size, m_size, 1.0f);
    }
    else
    {
        channel->pos = Leaf::InFront(base.transform->pos, facing, 2.0f);
        channel->scale = glm::vec3(1.0f, m_size * 2.0f, 0.5f);
        channel->rotation = Leaf::Yaw(Leaf::YawOf(facing));
    }
    channel->pos.z = height;
}

void WaitForReleaseTask::CleanUp()
{
    if (m_channelId != 0)
        Leaf::Destroy(m_channelId);
    if (m_particleId != 0)
        Leaf::Destroy(m_particleId);
    m_channelId = 0;
    m_particleId = 0;
}

KnightSpecialAttack::~KnightSpecialAttack()
{
    Restore();
}

void KnightSpecialAttack::OnInitialize()
{
    Restore();
    Entity* owner = m_blackboard && m_blackboard->weapon ? m_blackboard->owner : nullptr;
    CharacterController* controller = Leaf::Write<CharacterController>(m_blackboard, owner);
    ResourceStore* store = Leaf::Write<ResourceStore>(m_blackboard, owner);
    const Leaf::Spawn box = controller && store ? Leaf::SpawnFrom<Move>(m_blackboard, &Weapon::projectileDef,
                                                                        Leaf::OwnerAccess::e_write)
                                                : Leaf::Spawn{};
    if (!box)
        return;

    // The knight runs along its facing at twice its speed
    m_timeLeft = box.weapon->cooldownLeft;
    controller->moveForward = glm::dot(controller->forward, controller->direction);
    controller->moveRight = glm::dot(controller->right, controller->direction);
    m_savedSpeed = controller->speed;
    controller->speed = 2.0f * controller->speed;

    // A hit box runs with it for the dash's length
    Leaf::Launch(box, 2.0f);
    Leaf::Own<Transform>(box.clone)->rotation = Leaf::Yaw(Leaf::YawOf(controller->direction));
    Move* move = Leaf::Own<Move>(box.clone);
    move->speed = m_savedSpeed * 0.4f;
    move->movementType = e_followEntity;
    move->targetID = owner->GetId();
    if (Explode* explode = Leaf::Own<Explode>(box.clone))
    {
        explode->damage = box.weapon->damage;
        explode->expireTime = m_timeLeft;
    }

    // Nothing hurts the knight while it dashes
    store->invincible += 1;
    m_controller = controller;
    m_store = store;
}

BT::Status KnightSpecialAttack::Update(float dt)
{
    if (!m_controller)
        return BT::BH_FAILURE;
    m_timeLeft -= dt;
    if (m_timeLeft > 0.0f)
        return BT::BH_RUNNING;
    m_blackboard->weapon->cooldownLeft = 0.0f;
    Restore();
    return BT::BH_SUCCESS;
}

void KnightSpecialAttack::OnTerminate(BT::Status)
{
    Restore();
}

void KnightSpecialAttack::Restore()
{
    if (!m_controller)
        return;
    m_controller->moveForward = 0.0f;
    m_controller->speed = m_savedSpeed;
    m_store->invincible -= 1;
    m_controller = nullptr;
    m_store = nullptr;
}

BT::Status KnightHeavyDamageColliderInFront(Blackboard* blackboard, float)
{
    const Leaf::Spawn swing = Leaf::SpawnFrom<Explode, Collider>(blackboard, &Weapon::damageColliderDef,
                                                                 Leaf::OwnerAccess::e_write);
    if (!swing)
        return BT::BH_FAILURE;
    Weapon& weapon = *swing.weapon;

    // As wide as the charge, its collider twice that
    Transform* transform = Leaf::Own<Transform>(swing.clone);
    transform->pos = Leaf::InFront(swing.owner->pos, swing.controller->direction, 4.0f);
    transform->rotation = swing.owner->rotation;
    transform->scale = glm::vec3(weapon.finalChannelling);
    Leaf::Own<Collider>(swing.clone)->scale = glm::vec3(2.0f * weapon.finalChannelling);

    // A full charge hits twice as hard and knocks back twice as fast; a partial one does not stun
    Explode* explode = Leaf::Own<Explode>(swing.clone);
    explode->damage = weapon.damage;
    if (weapon.fullyCharged)
    {
        explode->damage *= 2;
        explode->knockbackSpeed *= 2.0f;
        explode->knockback = true;
    }
    else
        explode->stunDuration = 0.0f;
    weapon.fullyCharged = false;
    return BT::BH_SUCCESS;
}

BT::Status ArcherSpecialAttack(Blackboard* blackboard, float)
{
    const bool steerable =
        blackboard && blackboard->weapon && Leaf::Write<CharacterController>(blackboard, blackboard->owner);
    const Leaf::Spawn shot =
        steerable ? Leaf::SpawnFrom<Move>(blackboard, &Weapon::projectileDef, Leaf::OwnerAccess::e_write)
                  : Leaf::Spawn{};
    if (!shot)
        return BT::BH_FAILURE;

    // The shot starts at the archer itself, at nozzle height
    Leaf::Launch(shot, 0.0f);
    if (Explode* explode = Leaf::Own<Explode>(shot.clone))
        explode->damage = shot.weapon->damage;
    return BT::BH_SUCCESS;
}

BT::Status ArcherHeavyProjectile(Blackboard* blackboard, float)
{
    const Leaf::Spawn shot = LaunchChargedShot(blackboard);
    if (!shot)
        return BT::BH_FAILURE;

    // The arrow flies twice the charge's distance before it expires
    Leaf::Own<Transform>(shot.clone)->rotation = Leaf::ShotRotation(shot.controller->direction);
    Explode* explode = Leaf::Own<Explode>(shot.clone);
    explode->damage = ChargedDamage(*shot.weapon);
    explode->expireTime = 2.0f * shot.weapon->finalChannelling / Leaf::Own<Move>(shot.clone)->speed;
    return BT::BH_SUCCESS;
}

BT::Status NinjaHeavyProjectile(Blackboard* blackboard, float)
{
    const Leaf::Spawn shot = LaunchChargedShot(blackboard);
    if (!shot)
        return BT::BH_FAILURE;

    // The star goes through as many targets as the charge, rounded up
    Explode* explode = Leaf::Own<Explode>(shot.clone);
    explode->damage = ChargedDamage(*shot.weapon);
    explode->expireTime = 10.0f;
    explode->maxHitCount = static_cast<int>(std::ceil(shot.weapon->finalChannelling));
    return BT::BH_SUCCESS;
}

BT::Status NinjaSpecialAttack(Blackboard* blackboard, float)
{
    const Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    if (!weapon || !Leaf::Provides<Transform>(weapon->projectileDef))
        return BT::BH_FAILURE;
    Inventory* inventory = Leaf::Write<Inventory>(blackboard, blackboard->owner);
    const Transform* transform = Leaf::Write<Transform>(blackboard, blackboard->owner);
    Render* render = Leaf::Write<Render>(blackboard, blackboard->owner);
    if (!inventory || !transform || !render)
        return BT::BH_FAILURE;

    // Unseen by enemies, half seen by the players, and a puff where the ninja stood
    inventory->invisible = true;
    if (Entity* puff = Leaf::Clone(weapon->projectileDef))
        Leaf::Own<Transform>(puff)->pos = transform->pos;
    render->RenderPass = 1;
    render->RenderPassDirtyFlag = true;
    render->Alpha = 0.5f;
    return BT::BH_SUCCESS;
}
