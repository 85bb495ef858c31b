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

/// The clone of a projectile prototype started d units in front of the owner at nozzle height,
/// flying along the facing; null when it could not be made.
Entity* ShotInFront(const Weapon& weapon, const Transform& owner, const CharacterController& controller,
                    float d)
{
    Entity* shot = Leaf::Clone(weapon.projectileDef);
    if (!shot)
        return nullptr;
    Transform* transform = Leaf::Own<Transform>(shot);
    transform->pos = Leaf::InFront(owner.pos, controller.direction, d);
    transform->pos.z += weapon.nozzleHeight;
    Leaf::Own<Move>(shot)->direction = Leaf::Flat(controller.direction);
    return shot;
}

/// The weapon's damage, doubled by a full charge, which is used up.
int ChargedDamage(Weapon& weapon)
{
    const int damage = weapon.fullyCharged ? weapon.damage * 2 : weapon.damage;
    weapon.fullyCharged = false;
    return damage;
}

/// The weapon, its projectile prototype providing what a charged shot needs, and the owner's
/// Transform and CharacterController read through the routine.
struct ChargedShot
{
    Weapon* weapon = nullptr;
    const Transform* owner = nullptr;
    const CharacterController* controller = nullptr;

    explicit ChargedShot(Blackboard* blackboard)
    {
        Weapon* candidate = blackboard ? blackboard->weapon : nullptr;
        if (!candidate || !Leaf::Provides<Transform, Move, Explode>(candidate->projectileDef))
            return;
        owner = Leaf::Read<Transform>(blackboard, blackboard->owner);
        controller = Leaf::Read<CharacterController>(blackboard, blackboard->owner);
        weapon = owner && controller ? candidate : nullptr;
    }
    explicit operator bool() const { return weapon != nullptr; }
};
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
    Weapon* weapon = m_blackboard ? m_blackboard->weapon : nullptr;
    if (!weapon || !Leaf::Provides<Transform, Move>(weapon->projectileDef))
        return;
    Entity* owner = m_blackboard->owner;
    CharacterController* controller = Leaf::Write<CharacterController>(m_blackboard, owner);
    const Transform* transform = Leaf::Write<Transform>(m_blackboard, owner);
    ResourceStore* store = Leaf::Write<ResourceStore>(m_blackboard, owner);
    if (!controller || !transform || !store)
        return;

    // The knight runs along its facing at twice its speed
    m_timeLeft = weapon->cooldownLeft;
    controller->moveForward = glm::dot(controller->forward, controller->direction);
    controller->moveRight = glm::dot(controller->right, controller->direction);
    m_savedSpeed = controller->speed;
    controller->speed = 2.0f * controller->speed;

    // A hit box runs with it for the dash's length
    if (Entity* shot = ShotInFront(*weapon, *transform, *controller, 2.0f))
    {
        Leaf::Own<Transform>(shot)->rotation = Leaf::Yaw(Leaf::YawOf(controller->direction));
        Move* move = Leaf::Own<Move>(shot);
        move->speed = m_savedSpeed * 0.4f;
        move->movementType = e_followEntity;
        move->targetID = owner->GetId();
        if (Explode* explode = Leaf::Own<Explode>(shot))
        {
            explode->damage = weapon->damage;
            explode->expireTime = m_timeLeft;
        }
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
    Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    if (!weapon || !Leaf::Provides<Transform, Explode, Collider>(weapon->damageColliderDef))
        return BT::BH_FAILURE;
    const Transform* owner = Leaf::Write<Transform>(blackboard, blackboard->owner);
    const CharacterController* controller = Leaf::Read<CharacterController>(blackboard, blackboard->owner);
    if (!owner || !controller)
        return BT::BH_FAILURE;
    Entity* swing = Leaf::Clone(weapon->damageColliderDef);
    if (!swing)
        return BT::BH_FAILURE;

    // As wide as the charge, its collider twice that
    Transform* transform = Leaf::Own<Transform>(swing);
    transform->pos = Leaf::InFront(owner->pos, controller->direction, 4.0f);
    transform->rotation = owner->rotation;
    transform->scale = glm::vec3(weapon->finalChannelling);
    Leaf::Own<Collider>(swing)->scale = glm::vec3(2.0f * weapon->finalChannelling);

    // A full charge hits twice as hard and knocks back twice as fast; a partial one does not stun
    Explode* explode = Leaf::Own<Explode>(swing);
    explode->damage = weapon->damage;
    if (weapon->fullyCharged)
    {
        explode->damage *= 2;
        explode->knockbackSpeed *= 2.0f;
        explode->knockback = true;
    }
    else
        explode->stunDuration = 0.0f;
    weapon->fullyCharged = false;
    return BT::BH_SUCCESS;
}

BT::Status ArcherSpecialAttack(Blackboard* blackboard, float)
{
    const Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    if (!weapon || !Leaf::Provides<Transform, Move>(weapon->projectileDef))
        return BT::BH_FAILURE;
    const Transform* owner = Leaf::Write<Transform>(blackboard, blackboard->owner);
    const CharacterController* controller = Leaf::Read<CharacterController>(blackboard, blackboard->owner);
    if (!owner || !controller || !Leaf::Write<CharacterController>(blackboard, blackboard->owner))
        return BT::BH_FAILURE;

    // The shot starts at the archer itself, at nozzle height
    Entity* shot = ShotInFront(*weapon, *owner, *controller, 0.0f);
    if (!shot)
        return BT::BH_FAILURE;
    if (Explode* explode = Leaf::Own<Explode>(shot))
        explode->damage = weapon->damage;
    return BT::BH_SUCCESS;
}

BT::Status ArcherHeavyProjectile(Blackboard* blackboard, float)
{
    const ChargedShot charged(blackboard);
    if (!charged)
        return BT::BH_FAILURE;
    Entity* shot = ShotInFront(*charged.weapon, *charged.owner, *charged.controller, 2.0f);
    if (!shot)
        return BT::BH_FAILURE;

    // The arrow flies twice the charge's distance before it expires
    Leaf::Own<Transform>(shot)->rotation = Leaf::ShotRotation(charged.controller->direction);
    Explode* explode = Leaf::Own<Explode>(shot);
    explode->damage = ChargedDamage(*charged.weapon);
    explode->expireTime = 2.0f * charged.weapon->finalChannelling / Leaf::Own<Move>(shot)->speed;
    return BT::BH_SUCCESS;
}

BT::Status NinjaHeavyProjectile(Blackboard* blackboard, float)
{
    const ChargedShot charged(blackboard);
    if (!charged)
        return BT::BH_FAILURE;
    Entity* shot = ShotInFront(*charged.weapon, *charged.owner, *charged.controller, 2.0f);
    if (!shot)
        return BT::BH_FAILURE;

    // The star goes through as many targets as the charge, rounded up
    Explode* explode = Leaf::Own<Explode>(shot);
    explode->damage = ChargedDamage(*charged.weapon);
    explode->expireTime = 10.0f;
    explode->maxHitCount = static_cast<int>(std::ceil(charged.weapon->finalChannelling));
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
