// The leaves that time an attack from the weapon's durations, queue the attack animations and end
// the attack, run as a weapon's tree runs them.

#include "Tests/Core/LeafTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Testing::LeafAgent;

// The tests set up an armed agent, drive a named tree on it and read the outcome from the weapon,
// the inventory, the animation queue and the renderer. Start followed by Tick steps a tree through
// time, while Run gives a status in one call. Ticks last 0.125 and the timed durations are
// multiples of that, which binary floats hold exactly, so the timers can be compared with
// EXPECT_EQ.
class CooldownLeaves : public Testing::LeafTest
{
};

TEST_F(CooldownLeaves, ALightAttackTimesItsPhasesAndEndsTheShot)
{
    LeafAgent& knight = ArmedKnight();
    Weapon& weapon = *knight.blackboard.weapon;
    weapon.shooting = true;
    // The numbers below derive from these three durations, so a change to the weapon's data stops
    // the test here instead of in the tick loop.
    ASSERT_EQ(weapon.rateOfFire, (std::vector<float>{0.5f, 0.25f, 0.375f}));
    ASSERT_TRUE(knight.Start("LightAttack"));

    // Time left after each tick. The first tick sets the start phase to 0.25 without counting it
    // down, and the second leaves 0.125. The third ends that phase and sets the cooldown of 0.375
    // in the same tick, which then runs down to 0 on the sixth.
    const float expected[] = {0.25f, 0.125f, 0.375f, 0.25f, 0.125f, 0.0f};
    for (int tick = 0; tick < 6; ++tick)
    {
        SCOPED_TRACE(tick + 1);
        // Checked before the tick, so the shot must still be on after five ticks and only the
        // sixth may end it.
        EXPECT_TRUE(weapon.shooting);
        EXPECT_EQ(knight.Tick(0.125f), tick < 5 ? BT::BH_RUNNING : BT::BH_SUCCESS);
        EXPECT_EQ(weapon.cooldownLeft, expected[tick]);
        // The hitbox appears on the third tick, when the start phase runs out, and no second one
        // follows during the cooldown.
        EXPECT_EQ(ClonesOf("HITBOX").size(), tick < 2 ? 0u : 1u);
    }
    EXPECT_FALSE(weapon.shooting);

    // One swing stretched over the start and the cooldown
    const AnimationRequestQueue& queue = Part<AnimationController>(knight.blackboard.owner).requests;
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].requestedAnim, e_attackSwing);
    // 0.25 for the start plus 0.375 for the cooldown.
    EXPECT_EQ(queue[0].requestedDuration, 0.625f);
    EXPECT_EQ(queue[0].blendFactor, 1.0f);
    EXPECT_FALSE(queue[0].loop);
    EXPECT_FALSE(queue[0].requestPause);
}

TEST_F(CooldownLeaves, EachAnimationLeafQueuesItsRequest)
{
    struct Case
    {
        const char* tree;
        AnimationType anim;
        float duration;
        bool loop;
        float blend;
    } cases[] = {
        {"PerformAnimationAttack", e_attackSwing, 0.625f, false, 1.0f},
        {"PerformAnimationRelease", e_attackSwing, 0.625f, false, 1.0f},
        {"PerformAnimationCharge", e_attackCharge, 0.1f, false, 0.0f},
        {"PerformAnimationChargeHold", e_attackChargeHold, -1.0f, true, 0.0f},
        {"PerformAnimationSpecial", e_attackSpecial, 0.25f, false, 0.0f},
        {"ResetAnimation", e_idle, -1.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tree);
        // An armed knight for each case, because the queue must hold just the one request of the
        // tree under test.
        LeafAgent& knight = ArmedKnight();
        const AnimationRequestQueue& queue = Part<AnimationController>(knight.blackboard.owner).requests;
        EXPECT_EQ(knight.Run(c.tree), BT::BH_SUCCESS);
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].requestedAnim, c.anim);
        EXPECT_EQ(queue[0].requestedDuration, c.duration);
        EXPECT_EQ(queue[0].loop, c.loop);
        EXPECT_EQ(queue[0].blendFactor, c.blend);
        EXPECT_FALSE(queue[0].requestPause);
    }
}

TEST_F(CooldownLeaves, AnimationsNeedTheDurationsTheyReadButNoController)
{
    // A swing reads two durations, a charge none
    LeafAgent& knight = ArmedKnight();
    knight.blackboard.weapon->rateOfFire = {0.5f, 0.25f};
    EXPECT_EQ(knight.Run("PerformAnimationAttack"), BT::BH_FAILURE);
    EXPECT_EQ(knight.Run("PerformAnimationCharge"), BT::BH_SUCCESS);
    // The one request is the charge's: the failed attack queued nothing.
    EXPECT_EQ(Part<AnimationController>(knight.blackboard.owner).requests.size(), 1u);

    // An owner without an AnimationController gets nothing, and the leaf succeeds
    Entity* enemy = Clone("ENEMY");
    knight.blackboard.owner = enemy;
    // All three durations are back, so the missing controller is the only thing left that could
    // make the leaf fail.
    knight.blackboard.weapon->rateOfFire = {0.5f, 0.25f, 0.375f};
    EXPECT_EQ(knight.Run("PerformAnimationAttack"), BT::BH_SUCCESS);
}

TEST_F(CooldownLeaves, PhaseTimersQueriesAndTheEndOfAShot)
{
    LeafAgent& knight = ArmedKnight();
    Weapon& weapon = *knight.blackboard.weapon;
    Inventory& inventory = *knight.blackboard.inventory;

    // A cooldown already over still takes a tick to start
    weapon.cooldownLeft = 0.0f;
    ASSERT_TRUE(knight.Start("WaitForCooldown"));
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_RUNNING);
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_SUCCESS);
    // The second tick leaves the timer at 0 instead of taking it to -0.125.
    EXPECT_EQ(weapon.cooldownLeft, 0.0f);

    // On cooldown only above 0
    EXPECT_EQ(knight.Run("IsWeaponOnCooldown"), BT::BH_FAILURE);
    weapon.cooldownLeft = 0.01f;
    EXPECT_EQ(knight.Run("IsWeaponOnCooldown"), BT::BH_SUCCESS);

    // A held attack is let go while the weapon shoots, then the cooldown is waited for
    struct Case
    {
        AttackType held;
        bool shooting;
        float cooldown;
        BT::Status status;
        AttackType heldAfter;
    } cases[] = {
        {e_atLight, true, 0.0f, BT::BH_RUNNING, e_atInvalid},
        {e_atHeavy, false, 0.0f, BT::BH_RUNNING, e_atHeavy},
        {e_atInvalid, true, 0.25f, BT::BH_RUNNING, e_atInvalid},
        {e_atInvalid, true, 0.0f, BT::BH_SUCCESS, e_atInvalid},
    };
    // An attack still held keeps the leaf running even at cooldown 0, as the first two rows show,
    // and it is cleared only if the weapon is shooting. With nothing held, the cooldown alone
    // decides.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.held) << " " << c.shooting << " " << c.cooldown);
        inventory.currentAttackType = c.held;
        weapon.shooting = c.shooting;
        weapon.cooldownLeft = c.cooldown;
        EXPECT_EQ(knight.Run("WaitForWeaponCooldown"), c.status);
        EXPECT_EQ(inventory.currentAttackType, c.heldAfter);
        // The leaf only reads the timer; counting it down is left to others.
        EXPECT_EQ(weapon.cooldownLeft, c.cooldown);
    }

    // Either leaf ends the shot
    for (const char* tree : {"SetWeaponShootingDone", "EndAttackSequence"})
    {
        // Set again on each pass, since the tree before has just cleared it.
        weapon.shooting = true;
        EXPECT_EQ(knight.Run(tree), BT::BH_SUCCESS) << tree;
        EXPECT_FALSE(weapon.shooting) << tree;
    }
}

TEST_F(CooldownLeaves, TheNinjasInvisibilityEndsOnItsOwnClock)
{
    struct Case
    {
        float invisibility;
        int ticks;
        bool invisibleAfter;
        int renderPassAfter;
    } cases[] = {
        {0.25f, 4, false, 0},
        {1.0f, 4, true, 1},
    };
    // Both cases finish the 0.5 cooldown in four ticks of 0.125. An invisibility of 0.25 is over
    // by then, while one of 1.0 outlasts the tree, so success of the tree does not imply a visible
    // ninja.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.invisibility);
        LeafAgent& ninja = ArmedKnight();
        Weapon& weapon = *ninja.blackboard.weapon;
        weapon.rateOfFire = {c.invisibility, 0.25f, 0.5f};
        Render& render = Part<Render>(ninja.blackboard.owner);
        ASSERT_TRUE(ninja.Start("NinjaVanish"));

        // The special attack hides the ninja and leaves a puff where it stood
        EXPECT_EQ(ninja.Tick(0.125f), BT::BH_RUNNING);
        EXPECT_TRUE(ninja.blackboard.inventory->invisible);
        EXPECT_EQ(render.Alpha, 0.5f);
        EXPECT_EQ(render.RenderPass, 1);
        ASSERT_EQ(ClonesOf("ARROW").size(), 1u);
        EXPECT_EQ(Part<Transform>(ClonesOf("ARROW")[0]).pos, Part<Transform>(ninja.blackboard.owner).pos);

        // The cooldown counts from the first tick, the invisibility beside it
        EXPECT_EQ(weapon.cooldownLeft, 0.375f);
        // Cleared after the vanish, so that the flag checked at the end can only come from a later
        // tick that switches the render pass back.
        render.RenderPassDirtyFlag = false;
        BT::Status status = BT::BH_RUNNING;
        // Starts at 1 because the first tick was made above; three more take the cooldown from
        // 0.375 to 0.
        for (int tick = 1; tick < c.ticks; ++tick)
            status = ninja.Tick(0.125f);
        EXPECT_EQ(status, BT::BH_SUCCESS);
        EXPECT_EQ(weapon.cooldownLeft, 0.0f);
        EXPECT_EQ(ninja.blackboard.inventory->invisible, c.invisibleAfter);
        EXPECT_EQ(render.RenderPass, c.renderPassAfter);
        EXPECT_EQ(render.RenderPassDirtyFlag, !c.invisibleAfter);
        EXPECT_EQ(render.Alpha, 0.5f);
        // Both lists are emptied so that nothing from this pass carries over: the next one again
        // expects exactly one ARROW clone.
        DestroyQueue().clear();
        Singleton<CreateEntity>()->entityIds.clear();
    }
}

TEST_F(CooldownLeaves, AShortRateOfFireMakesTheIndexingLeavesFail)
{
    LeafAgent& knight = ArmedKnight();
    Weapon& weapon = *knight.blackboard.weapon;
    weapon.rateOfFire = {0.5f, 0.25f};
    // 0.75 matches neither duration, so a leaf that wrote one of them to the timer before failing
    // would be noticed, as would one that counted it down.
    weapon.cooldownLeft = 0.75f;
    for (const char* tree : {"SetRateOfFireCharging", "SetRateOfFireStart", "SetRateOfFireCooldown",
                             "PerformAnimationSpecial", "WaitForNinjaSpecialCooldown"})
    {
        EXPECT_EQ(knight.Run(tree), BT::BH_FAILURE) << tree;
        EXPECT_EQ(weapon.cooldownLeft, 0.75f) << tree;
    }
    // PerformAnimationSpecial has to fail before it queues anything.
    EXPECT_TRUE(Part<AnimationController>(knight.blackboard.owner).requests.empty());
}
} // namespace
