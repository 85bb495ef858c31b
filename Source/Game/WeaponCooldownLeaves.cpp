// The leaves that time an attack's phases from the weapon's durations, queue the character's
// attack animations and end the attack.

#include "Game/WeaponBehaviors.h"

#include "Game/Combat.h"
#include "Game/LeafAccess.h"
#include "Graphics/Render.h"

namespace
{
/// Whether the weapon holds a duration for every phase.
bool HasPhases(const Weapon* weapon)
{
    // Callers index rateOfFire by phase without another size check, so this must hold first; a
    // null weapon gives false.
    return weapon && weapon->rateOfFire.size() >= e_wsTotal;
}

/// One step of a phase timer, written back to the weapon; it ends at 0.
BT::Status CountDown(Weapon& weapon, float& timeLeft, float dt)
{
    // The caller's timeLeft is the real timer and the weapon only gets a copy, so a cooldownLeft
    // written by others during the count is overwritten. From 0.25 with dt 0.1 the weapon holds
    // about 0.15, then 0.05, then 0 with success, never the negative remainder.
    timeLeft -= dt;
    weapon.cooldownLeft = timeLeft;
    if (timeLeft > 0.0f)
        return BT::BH_RUNNING;
    weapon.cooldownLeft = 0.0f;
    return BT::BH_SUCCESS;
}

/// The request a PerformAnimation leaf queues; false when its durations cannot be read.
bool RequestFor(const Weapon* weapon, AnimationType animation, AnimationRequest& request)
{
    switch (animation)
    {
    case e_attackSwing:
        if (!HasPhases(weapon))
            return false;
        // The swing spans two phases: a start of 0.2 and a cooldown of 0.3 give 0.5.
        request = {e_attackSwing, weapon->rateOfFire[e_wsCooldown] + weapon->rateOfFire[e_wsStart], false,
                   false, 1.0f};
        return true;
    // This request and the hold below read nothing from the weapon, so they succeed even when it
    // is null or has no phases.
    case e_attackCharge:
        request = {e_attackCharge, 0.1f, false, false, 0.0f};
        return true;
    case e_attackChargeHold:
        request = {e_attackChargeHold, -1.0f, false, true, 0.0f};
        return true;
    case e_attackSpecial:
        if (!HasPhases(weapon))
            return false;
        request = {e_attackSpecial, weapon->rateOfFire[e_wsStart], false, false, 0.0f};
        return true;
    default:
        request = {animation, -1.0f, false, false, 0.0f};
        return true;
    }
}
} // namespace

void WaitForCooldown::OnInitialize()
{
    const Weapon* weapon = m_blackboard ? m_blackboard->weapon : nullptr;
    // The cooldown is copied once, so a leaf that loads it, such as SetRateOfFireAt, has to run
    // before this task starts. A missing weapon gives 0 here and fails in Update.
    m_timeLeft = weapon ? weapon->cooldownLeft : 0.0f;
    m_started = false;
}

BT::Status WaitForCooldown::Update(float dt)
{
    Weapon* weapon = m_blackboard ? m_blackboard->weapon : nullptr;
    if (!weapon)
        return BT::BH_FAILURE;
    // The first tick drops its dt and leaves the weapon untouched, so a cooldown of 0 still takes
    // two ticks.
    if (!m_started)
    {
        m_started = true;
        return BT::BH_RUNNING;
    }

    return CountDown(*weapon, m_timeLeft, dt);
}

void WaitForNinjaSpecialCooldown::OnInitialize()
{
    const Weapon* weapon = m_blackboard ? m_blackboard->weapon : nullptr;
    m_invisibilityEnded = false;
    // A weapon without all phases gets 0 here, which is never used, because Update fails on the
    // same check.
    m_invisibleLeft = HasPhases(weapon) ? weapon->rateOfFire[e_wsChannelling] : 0.0f;
    m_timeLeft = weapon ? weapon->cooldownLeft : 0.0f;
}

BT::Status WaitForNinjaSpecialCooldown::Update(float dt)
{
    Weapon* weapon = m_blackboard ? m_blackboard->weapon : nullptr;
    if (!HasPhases(weapon))
        return BT::BH_FAILURE;

    // The invisibility runs out before the cooldown, or outlasts it
    if (!m_invisibilityEnded)
    {
        // Kept in a local until EndInvisibility has succeeded, so a failing tick changes neither
        // timer nor the weapon.
        const float invisibleLeft = m_invisibleLeft - dt;
        if (invisibleLeft <= 0.0f && !EndInvisibility())
            return BT::BH_FAILURE;
        m_invisibleLeft = invisibleLeft;
        // Once set, the owner is not made visible a second time while the cooldown goes on. With
        // 0.25 of invisibility, a cooldown of 1 and dt 0.125, the second tick ends the
        // invisibility and the eighth succeeds.
        m_invisibilityEnded = invisibleLeft <= 0.0f;
    }

    // The cooldown counts from the first tick
    return CountDown(*weapon, m_timeLeft, dt);
}

bool WaitForNinjaSpecialCooldown::EndInvisibility() const
{
    // The blackboard is not null here, since Update has already read a weapon from it. Both
    // components are fetched before either is written, so the owner is never left half changed.
    Inventory* inventory = Leaf::Write<Inventory>(m_blackboard, m_blackboard->owner);
    Render* render = Leaf::Write<Render>(m_blackboard, m_blackboard->owner);
    if (!inventory || !render)
        return false;
    inventory->invisible = false;
    render->RenderPass = 0;
    render->RenderPassDirtyFlag = true;
    return true;
}

BT::Status PerformAnimationRequest(Blackboard* blackboard, AnimationType animation)
{
    AnimationController* controller =
        blackboard ? Leaf::Write<AnimationController>(blackboard, blackboard->owner) : nullptr;
    // Tested before the weapon, so an attack goes on for an owner that has no animations, even if
    // the weapon lacks its phases.
    if (!controller)
        return BT::BH_SUCCESS;
    AnimationRequest request;
    if (!RequestFor(blackboard->weapon, animation, request))
        return BT::BH_FAILURE;
    controller->requests.push_back(request);
    return BT::BH_SUCCESS;
}

BT::Status SetRateOfFireAt(Blackboard* blackboard, unsigned index)
{
    Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    // HasPhases only vouches for indices below e_wsTotal, so a larger index needs its own test.
    if (!HasPhases(weapon) || index >= weapon->rateOfFire.size())
        return BT::BH_FAILURE;
    weapon->cooldownLeft = weapon->rateOfFire[index];
    return BT::BH_SUCCESS;
}

BT::Status IsWeaponOnCooldown(Blackboard* blackboard, float)
{
    const Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    // A missing weapon fails just like one that is ready, so a tree cannot tell the two apart by
    // this leaf.
    return weapon && weapon->cooldownLeft > 0.0f ? BT::BH_SUCCESS : BT::BH_FAILURE;
}

BT::Status WaitForWeaponCooldown(Blackboard* blackboard, float)
{
    const Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    Inventory* inventory = blackboard ? blackboard->inventory : nullptr;
    if (!weapon || !inventory)
        return BT::BH_FAILURE;

    // A held attack is let go here, so that one press makes one attack
    if (inventory->currentAttackType != e_atInvalid)
    {
        // The tick that clears the attack still returns running, so success comes on a later tick
        // at the earliest. While the weapon is not shooting, the attack stays set and the leaf
        // keeps running.
        if (weapon->shooting)
            inventory->currentAttackType = e_atInvalid;
        return BT::BH_RUNNING;
    }
    // This leaf only reads cooldownLeft; it runs on until something else brings the value down to
    // 0.
    return weapon->cooldownLeft > 0.0f ? BT::BH_RUNNING : BT::BH_SUCCESS;
}

BT::Status SetWeaponShootingDone(Blackboard* blackboard, float)
{
    Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    if (!weapon)
        return BT::BH_FAILURE;
    weapon->shooting = false;
    return BT::BH_SUCCESS;
}

BT::Status EndAttackSequence(Blackboard* blackboard, float dt)
{
    // Only the shooting flag is cleared; cooldownLeft and the queued animation requests stay as
    // they are.
    return SetWeaponShootingDone(blackboard, dt);
}
