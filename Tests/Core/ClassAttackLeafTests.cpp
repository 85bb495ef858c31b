// The classes' heavy and special attacks: the charge that grows while an attack is held, the
// blows and shots it strengthens, the knight's dash, and what a charge or a dash cut short leaves.
// The sword charges from 1 to 3 over its channelling time of 0.5 s.

#include "Tests/Core/LeafTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Testing::LeafAgent;
using Testing::SameRotation;

// Drives the attack leaves tick by tick and checks the entities, weapon state and controller
// values each tick leaves behind. The fixture's helpers hold an attack, let it go, find the newest
// channel and empty the creation and destruction lists. A typical test arms an agent, starts a
// named tree, ticks it in steps of 0.125 s, then releases or terminates it and inspects the clones
// and the destroy queue. Those lists are shared by all agents of a test, so a test that runs
// several cases clears them in between.
class ClassAttackLeaves : public Testing::LeafTest
{
protected:
    /// A knight holding its heavy attack, facing +x from (10, 20, 5).
    LeafAgent& Charging()
    {
        // The armed agent is changed before its tree starts, so the leaf finds the heavy attack
        // already held on its first tick.
        LeafAgent& knight = ArmedKnight();
        knight.blackboard.inventory->currentAttackType = e_atHeavy;
        return knight;
    }
    // Letting go is nothing more than a changed attack type in the inventory; the leaf notices it
    // on its next tick, so a test must tick once more to see the blow.
    static void Release(LeafAgent& agent) { agent.blackboard.inventory->currentAttackType = e_atInvalid; }
    Entity* Channel() { return ClonesOf("CHANNEL").empty() ? nullptr : ClonesOf("CHANNEL").back(); }
    // Hands its argument back so that a call can wrap a lookup: the entity is found first, then
    // the lists are emptied, and the pointer remains usable. Pass null when only the clearing
    // matters.
    Entity* Clear(Entity* entity)
    {
        Singleton<CreateEntity>()->entityIds.clear();
        DestroyQueue().clear();
        return entity;
    }
};

TEST_F(ClassAttackLeaves, TheKnightsChargeGrowsToItsCapAndShowsTheParticleOnce)
{
    LeafAgent& knight = Charging();
    Weapon& weapon = *knight.blackboard.weapon;
    ASSERT_TRUE(knight.Start("KnightHeavy"));

    // The channel stands beyond the swing, at nozzle height above the owner's feet
    const float sizes[] = {1.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f};
    // The charge grows by 2 over 0.5 s, which is 0.5 a tick: 1.5, 2, 2.5, 3, and then it stays at
    // the cap. The fully charged flag and the particle come one tick after the size reaches 3, on
    // the fifth tick (index 4). The particle count stays at 1 on the sixth tick, so it isn't
    // spawned again.
    for (int tick = 0; tick < 6; ++tick)
    {
        SCOPED_TRACE(tick + 1);
        EXPECT_EQ(knight.Tick(0.125f), BT::BH_RUNNING);
        Entity* channel = Channel();
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(Part<Transform>(channel).scale, glm::vec3(sizes[tick], sizes[tick], 1.0f));
        EXPECT_EQ(Part<Transform>(channel).pos, glm::vec3(15, 20, 3.75f));
        EXPECT_EQ(weapon.fullyCharged, tick >= 4);
        EXPECT_EQ(ClonesOf("SPARK").size(), tick >= 4 ? 1u : 0u);
    }
    EXPECT_TRUE(weapon.charging);
    // Holding the charge doesn't start the cooldown.
    EXPECT_EQ(weapon.cooldownLeft, 0.0f);
    EXPECT_EQ(Part<Transform>(ClonesOf("SPARK")[0]).pos, glm::vec3(10, 20, 5));

    // Released fully charged: a doubled blow of the charge's size; channel and particle go
    const unsigned channelId = Channel()->GetId();
    // Both ids are noted before the release, because the queue stores ids and the next tick is the
    // one that fills it. The expected list is ordered: channel first, then particle.
    const unsigned sparkId = ClonesOf("SPARK")[0]->GetId();
    Release(knight);
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_SUCCESS);
    EXPECT_EQ(weapon.finalChannelling, 3.0f);
    EXPECT_EQ(DestroyQueue(), (std::list<unsigned>{channelId, sparkId}));
    Entity* blow = ClonesOf("HITBOX").at(0);
    EXPECT_EQ(Part<Transform>(blow).pos, glm::vec3(14, 20, 5));
    EXPECT_EQ(Part<Transform>(blow).scale, glm::vec3(3.0f));
    EXPECT_EQ(Part<Collider>(blow).scale, glm::vec3(6.0f));
    // Damage 20 and knockback speed 100 are double the 10 and 50 of an early release. Knockback
    // and the stun of 1.5 s come only with the full charge.
    EXPECT_EQ(Part<Explode>(blow).damage, 20);
    EXPECT_EQ(Part<Explode>(blow).knockbackSpeed, 100.0f);
    EXPECT_TRUE(Part<Explode>(blow).knockback);
    EXPECT_EQ(Part<Explode>(blow).stunDuration, 1.5f);
    // The blow uses up the flag, otherwise the next attack would start out as fully charged.
    EXPECT_FALSE(weapon.fullyCharged);
}

TEST_F(ClassAttackLeaves, AChargeLetGoEarlyHitsPlainlyWithoutStunning)
{
    LeafAgent& knight = Charging();
    ASSERT_TRUE(knight.Start("KnightHeavy"));
    knight.Tick(0.125f);
    knight.Tick(0.125f);
    Release(knight);
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_SUCCESS);
    // Two held ticks bring the charge to 2, and the tick that sees the release still adds its 0.5
    // before striking, hence 2.5.
    EXPECT_EQ(knight.blackboard.weapon->finalChannelling, 2.5f);
    const Explode& blow = Part<Explode>(ClonesOf("HITBOX").at(0));
    EXPECT_EQ(blow.damage, 10);
    EXPECT_EQ(blow.knockbackSpeed, 50.0f);
    EXPECT_FALSE(blow.knockback);
    EXPECT_EQ(blow.stunDuration, 0.0f);
}

TEST_F(ClassAttackLeaves, AChargeStartsFullWithoutTimeAndNeverOutgrowsItsCap)
{
    struct Case
    {
        const char* what;
        float chargeTime;
        // Without a charge time there is no rate to grow by, so the charge is full at once, along
        // with flag and particle. A step of 10 s would grow the charge to 1 + 4 * 10 = 41, but it
        // is held at 3. That case reaches the cap within its first tick and so isn't flagged as
        // full yet.
        float dt;
    } cases[] = {{"no charge time", 0.0f, 0.125f}, {"a long step", 0.5f, 10.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LeafAgent& knight = Charging();
        knight.blackboard.weapon->rateOfFire[e_wsChannelling] = c.chargeTime;
        ASSERT_TRUE(knight.Start("KnightHeavy"));
        EXPECT_EQ(knight.Tick(c.dt), BT::BH_RUNNING);
        EXPECT_EQ(Part<Transform>(Channel()).scale, glm::vec3(3.0f, 3.0f, 1.0f));
        EXPECT_EQ(knight.blackboard.weapon->fullyCharged, c.chargeTime == 0.0f);
        EXPECT_EQ(ClonesOf("SPARK").size(), c.chargeTime == 0.0f ? 1u : 0u);
        // Without this the first case's particle would still be counted in the second, which
        // expects none.
        Clear(nullptr);
    }
}

TEST_F(ClassAttackLeaves, AChannelDestroyedMeanwhileStaysPutAndIsStillQueued)
{
    LeafAgent& knight = Charging();
    ASSERT_TRUE(knight.Start("KnightHeavy"));
    knight.Tick(0.125f);
    Entity* channel = Channel();
    const unsigned channelId = channel->GetId();
    // From here on the leaf must leave the channel alone: its scale stays at 1.5 where a living
    // one would grow to 2. The id is read beforehand and is still queued when the attack ends.
    D().MarkEntityDestroy(channel);
    knight.Tick(0.125f);
    EXPECT_EQ(Part<Transform>(channel).scale, glm::vec3(1.5f, 1.5f, 1.0f));
    Release(knight);
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_SUCCESS);
    EXPECT_TRUE(QueuedForDestruction(channelId));
}

TEST_F(ClassAttackLeaves, TheBowChargesMakeABeamAlongTheFacing)
{
    struct Case
    {
        const char* tree;
        const char* shot;
    } cases[] = {{"ArcherHeavy", "ArcherHeavyProjectile"}, {"NinjaHeavy", "NinjaHeavyProjectile"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tree);
        LeafAgent& bow = Charging();
        Part<CharacterController>(bow.blackboard.owner).direction = {0, 1};
        ASSERT_TRUE(bow.Start(c.tree));
        bow.Tick(0.125f);
        bow.Tick(0.125f);
        const Transform& channel = Part<Transform>(Channel());
        // Facing +y, the beam's centre lies 2 ahead of the owner at y 20, and its long side of 4
        // follows the facing. The angle is atan2(x, -y) of the direction, as in the dash test:
        // atan2(0, -1) is 180 degrees.
        EXPECT_EQ(channel.pos, glm::vec3(10, 22, 3.75f));
        EXPECT_EQ(channel.scale, glm::vec3(1.0f, 4.0f, 0.5f));
        EXPECT_TRUE(SameRotation(channel.rotation, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1))));
        Clear(nullptr);
    }
}

TEST_F(ClassAttackLeaves, TheHeavyShotsTakeTheirDamageLifeAndHitsFromTheCharge)
{
    struct Case
    {
        const char* shot;
        float charge;
        bool full;
        int damage;
        float expire;
        int maxHits;
    } cases[] = {
        {"ArcherHeavyProjectile", 2.5f, false, 10, 0.25f, -1},
        {"ArcherHeavyProjectile", 3.0f, true, 20, 0.3f, -1},
        {"NinjaHeavyProjectile", 2.1f, false, 10, 10.0f, 3},
        {"NinjaHeavyProjectile", 3.0f, true, 20, 10.0f, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shot << " " << c.charge);
        LeafAgent& bow = ArmedKnight();
        Weapon& weapon = *bow.blackboard.weapon;
        // Sets by hand the charge and flag that the shot reads, so no charging has to run first.
        // The shot must clear the flag again.
        weapon.finalChannelling = c.charge;
        weapon.fullyCharged = c.full;
        EXPECT_EQ(bow.Run(c.shot), BT::BH_SUCCESS);
        EXPECT_FALSE(weapon.fullyCharged);

        Entity* shot = Clear(ClonesOf("ARROW").at(0));
        EXPECT_EQ(Part<Transform>(shot).pos, glm::vec3(12, 20, 5.75f));
        EXPECT_EQ(Part<Move>(shot).direction, glm::vec3(1, 0, 0));
        const Explode& explode = Part<Explode>(shot);
        EXPECT_EQ(explode.damage, c.damage);
        // Compared with a tolerance, because a tenth of 3 has no exact float value.
        EXPECT_FLOAT_EQ(explode.expireTime, c.expire);
        EXPECT_EQ(explode.maxHitCount, c.maxHits);
    }
}

TEST_F(ClassAttackLeaves, TheArchersSpecialShotLeavesFromTheArcher)
{
    LeafAgent& archer = ArmedKnight();
    Part<CharacterController>(archer.blackboard.owner).direction = {0, -1};
    EXPECT_EQ(archer.Run("ArcherSpecialAttack"), BT::BH_SUCCESS);
    Entity* shot = ClonesOf("ARROW").at(0);
    // Starts at the archer's own x and y, unlike the heavy shots, which appear 2 ahead; the height
    // of 0.75 above the owner is the same.
    EXPECT_EQ(Part<Transform>(shot).pos, glm::vec3(10, 20, 5.75f));
    EXPECT_EQ(Part<Move>(shot).direction, glm::vec3(0, -1, 0));
    EXPECT_EQ(Part<Explode>(shot).damage, 10);
}

TEST_F(ClassAttackLeaves, TheDashRunsTwiceAsFastInvincibleAndEndsWithoutForwardInput)
{
    LeafAgent& knight = ArmedKnight();
    Entity* owner = knight.blackboard.owner;
    CharacterController& controller = Part<CharacterController>(owner);
    // A unit vector between the two axes, so each input is a different projection: 0.8 on forward
    // and 0.6 on right. Swapping the axes would show.
    controller.direction = {0.6f, 0.8f};
    controller.forward = {0, 1};
    controller.right = {1, 0};
    ASSERT_TRUE(knight.Start("KnightDash"));

    // For the start phase of 0.25 s the knight runs along its facing
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_RUNNING);
    EXPECT_EQ(controller.moveForward, 0.8f);
    EXPECT_EQ(controller.moveRight, 0.6f);
    EXPECT_EQ(controller.speed, 16.0f);
    EXPECT_EQ(Part<ResourceStore>(owner).invincible, 1);

    // with a hit box that follows it
    Entity* box = ClonesOf("ARROW").at(0);
    EXPECT_EQ(Part<Transform>(box).pos, glm::vec3(10 + 0.6f * 2, 20 + 0.8f * 2, 5.75f));
    EXPECT_TRUE(SameRotation(Part<Transform>(box).rotation,
                             glm::angleAxis(std::atan2(0.6f, -0.8f), glm::vec3(0, 0, 1))));
    const Move& move = Part<Move>(box);
    EXPECT_EQ(move.direction, glm::vec3(0.6f, 0.8f, 0));
    EXPECT_FLOAT_EQ(move.speed, 3.2f);
    EXPECT_EQ(move.movementType, e_followEntity);
    EXPECT_EQ(move.targetID, owner->GetId());
    EXPECT_EQ(Part<Explode>(box).damage, 10);
    // Lives exactly as long as the dash, so the box doesn't go on hitting after the knight has
    // slowed down.
    EXPECT_EQ(Part<Explode>(box).expireTime, 0.25f);

    EXPECT_EQ(knight.Tick(0.125f), BT::BH_SUCCESS);
    EXPECT_EQ(controller.speed, 8.0f);
    EXPECT_EQ(controller.moveForward, 0.0f);
    // Only the forward input is reset at the end; the sideways input keeps the value the dash gave
    // it.
    EXPECT_EQ(controller.moveRight, 0.6f);
    EXPECT_EQ(Part<ResourceStore>(owner).invincible, 0);
    EXPECT_EQ(knight.blackboard.weapon->cooldownLeft, 0.0f);
}

TEST_F(ClassAttackLeaves, AChargeOrADashCutShortLeavesNothingBehind)
{
    // A charge terminated halfway, fully charged, queues its channel and particle
    LeafAgent& charging = Charging();
    ASSERT_TRUE(charging.Start("KnightHeavy"));
    // Five ticks, since the particle first appears on the fifth; with fewer there would be no
    // second entity to clean up.
    for (int tick = 0; tick < 5; ++tick)
        charging.Tick(0.125f);
    const unsigned channelId = Channel()->GetId();
    const unsigned sparkId = ClonesOf("SPARK").at(0)->GetId();
    charging.behavior.Terminate();
    EXPECT_EQ(DestroyQueue(), (std::list<unsigned>{channelId, sparkId}));

    // A dash terminated halfway gives back speed, forward input and invincibility
    LeafAgent& dashing = ArmedKnight();
    CharacterController& controller = Part<CharacterController>(dashing.blackboard.owner);
    ASSERT_TRUE(dashing.Start("KnightDash"));
    dashing.Tick(0.125f);
    EXPECT_EQ(controller.speed, 16.0f);
    dashing.behavior.Terminate();
    EXPECT_EQ(controller.speed, 8.0f);
    EXPECT_EQ(controller.moveForward, 0.0f);
    EXPECT_EQ(Part<ResourceStore>(dashing.blackboard.owner).invincible, 0);

    // A charge and a dash that ended clean up once: their deletion afterwards adds nothing
    DestroyQueue().clear();
    // The queue was just emptied and this charge is let go after one tick, long before the
    // particle. Its channel is thus the only entity that may be queued, which gives the size of 1
    // checked at the end.
    ASSERT_TRUE(charging.Start("KnightHeavy"));
    charging.Tick(0.125f);
    Release(charging);
    EXPECT_EQ(charging.Tick(0.125f), BT::BH_SUCCESS);
    ASSERT_TRUE(dashing.Start("KnightDash"));
    dashing.Tick(0.125f);
    EXPECT_EQ(dashing.Tick(0.125f), BT::BH_SUCCESS);
    // Both trees have already succeeded and cleaned up. Terminating them now must neither queue
    // the channel a second time nor lower invincible, which goes up to 1 in a dash, below 0.
    charging.behavior.Terminate();
    dashing.behavior.Terminate();
    EXPECT_EQ(DestroyQueue().size(), 1u);
    EXPECT_EQ(Part<ResourceStore>(dashing.blackboard.owner).invincible, 0);
    EXPECT_EQ(controller.speed, 8.0f);
}
} // namespace
