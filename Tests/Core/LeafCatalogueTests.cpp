// The node-type catalogue of the game's leaves, and the life of leaf tasks: shared nodes, one task
// per agent and run.

#include "Core/BTNodeCatalogue.h"
#include "Tests/Core/LeafTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace
{
// Checks the list of behavior tree nodes and then runs a few of its leaves. PT_BT_NODE_CATALOGUE
// applies the macro it is given to each pair of name and node type, so one test expands it into a
// vector to check the order and another into a map to find repeated names. The LeafTasks tests
// work on agents from the LeafTest fixture: Start looks up a tree by name and sets up the agent's
// runner, Tick advances it, and the blackboard and the queued animation requests show the effect.
struct CatalogueRow
{
    std::string name;
    // A type_index can be copied and compared, so rows can be stored in a vector. It has no
    // default constructor, so a row must be given its type when it is made.
    std::type_index node;

    // Compares name and type together; the vector comparison in the catalogue test depends on it.
    bool operator==(const CatalogueRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup because it is in the namespace of
// CatalogueRow. The type name it prints varies between compilers, so it is meant for reading and
// not for comparing.
std::ostream& operator<<(std::ostream& out, const CatalogueRow& row)
{
    return out << row.name << " (" << row.node.name() << ")";
}

// The node type is passed as a template argument, so an expected row names the exact wrapper, such
// as TNode or FunctionNode, together with the leaf inside it.
template <class N> CatalogueRow Row(const char* name)
{
    return {name, std::type_index(typeid(N))};
}

// Fails on a row that is added, dropped, moved, renamed or given another node type. A change to
// the catalogue therefore needs the same change at the same place in the table below.
TEST(LeafCatalogue, TheRowsFollowTheCompositesInRegistrationOrder)
{
    std::vector<CatalogueRow> rows;
// The macro is defined for one expansion and removed right after it, so the next test can give the
// same name another body.
#define PT_TEST_ROW(name, node) rows.push_back(Row<node>(name));
    PT_BT_NODE_CATALOGUE(PT_TEST_ROW)
#undef PT_TEST_ROW

    using namespace BT;
    // Two names may share a type: PerformAnimationAttack and PerformAnimationRelease are both
    // PerformAnimation<e_attackSwing>. The SetRateOfFire rows tie a name to an index: Charging is
    // 0, Start is 1 and Cooldown is 2. A leaf that changes from FunctionNode to TNode fails here
    // even if its name stays the same.
    const std::vector<CatalogueRow> expected = {
        Row<TComposite<Sequence>>("Sequence"),
        Row<TComposite<LoopSequence>>("LoopSequence"),
        Row<TComposite<Selector>>("Selector"),
        Row<TComposite<RandomSelector>>("RandomSelector"),
        Row<TComposite<ActiveSelector>>("ActiveSelector"),
        Row<TDecorator<Negate>>("Negate"),
        Row<TNode<WaitForCooldown>>("WaitForCooldown"),
        Row<TNode<WaitForNinjaSpecialCooldown>>("WaitForNinjaSpecialCooldown"),
        Row<FunctionNode<IsWeaponOnCooldown>>("IsWeaponOnCooldown"),
        Row<FunctionNode<SetRateOfFire<0>>>("SetRateOfFireCharging"),
        Row<FunctionNode<SetRateOfFire<1>>>("SetRateOfFireStart"),
        Row<FunctionNode<SetRateOfFire<2>>>("SetRateOfFireCooldown"),
        Row<TNode<PerformAnimation<e_attackSwing>>>("PerformAnimationAttack"),
        Row<TNode<PerformAnimation<e_attackCharge>>>("PerformAnimationCharge"),
        Row<TNode<PerformAnimation<e_attackChargeHold>>>("PerformAnimationChargeHold"),
        Row<TNode<PerformAnimation<e_attackSwing>>>("PerformAnimationRelease"),
        Row<TNode<PerformAnimation<e_attackSpecial>>>("PerformAnimationSpecial"),
        Row<TNode<PerformAnimation<e_idle>>>("ResetAnimation"),
        Row<FunctionNode<LockEntityPosition>>("LockEntityPosition"),
        Row<FunctionNode<FullyLockEntity>>("FullyLockEntity"),
        Row<FunctionNode<LockPlayerInput>>("LockPlayerInput"),
        Row<FunctionNode<UnlockEntity>>("UnlockEntity"),
        Row<FunctionNode<DamageColliderInFront>>("DamageColliderInFront"),
        Row<FunctionNode<FireProjectileInFront>>("FireProjectileInFront"),
        Row<FunctionNode<LobProjectile>>("LobProjectile"),
        Row<FunctionNode<SetWeaponShootingDone>>("SetWeaponShootingDone"),
        Row<FunctionNode<EndAttackSequence>>("EndAttackSequence"),
        Row<TNode<KnightWaitForRelease>>("KnightWaitForRelease"),
        Row<TNode<KnightSpecialAttack>>("KnightSpecialAttack"),
        Row<FunctionNode<KnightHeavyDamageColliderInFront>>("KnightHeavyDamageColliderInFront"),
        Row<FunctionNode<ArcherSpecialAttack>>("ArcherSpecialAttack"),
        Row<TNode<ArcherWaitForRelease>>("ArcherWaitForRelease"),
        Row<FunctionNode<ArcherHeavyProjectile>>("ArcherHeavyProjectile"),
        Row<FunctionNode<NinjaHeavyProjectile>>("NinjaHeavyProjectile"),
        Row<TNode<NinjaWaitForRelease>>("NinjaWaitForRelease"),
        Row<FunctionNode<NinjaSpecialAttack>>("NinjaSpecialAttack"),
        Row<FunctionNode<ProjectileSeekTarget>>("ProjectileSeekTarget"),
        Row<FunctionNode<ProjectileFindNewTarget>>("ProjectileFindNewTarget"),
        Row<FunctionNode<FindClosestPlayer>>("FindClosestPlayer"),
        Row<FunctionNode<FindFurthestPlayer>>("FindFurthestPlayer"),
        Row<FunctionNode<WaitForWeaponCooldown>>("WaitForWeaponCooldown"),
        Row<FunctionNode<FaceTarget>>("FaceTarget"),
        Row<FunctionNode<CreateSplashDamage>>("CreateSplashDamage"),
        Row<FunctionNode<DuckBossStage1Slam>>("DuckBossStage1Slam"),
        Row<FunctionNode<DuckBossStage2Slam>>("DuckBossStage2Slam"),
        Row<FunctionNode<CameraShake>>("CameraShake"),
        Row<FunctionNode<SetRotateTargetLeft>>("SetRotateTargetLeft"),
        Row<FunctionNode<SetRotateTargetRight>>("SetRotateTargetRight"),
        Row<TNode<StopRotateTargetLeft>>("StopRotateTargetLeft"),
        Row<TNode<StopRotateTargetRight>>("StopRotateTargetRight"),
        Row<FunctionNode<WaitForLeftHand>>("WaitForLeftHand"),
        Row<FunctionNode<WaitForRightHand>>("WaitForRightHand"),
        Row<FunctionNode<EyeRandomLook>>("EyeRandomLook"),
        Row<FunctionNode<SetLeftHandTarget>>("SetLeftHandTarget"),
        Row<FunctionNode<SetRightHandTarget>>("SetRightHandTarget"),
        Row<TNode<TrackTargetUnderneath>>("TrackTargetUnderneath"),
        Row<FunctionNode<LeftHandSlam>>("LeftHandSlam"),
        Row<FunctionNode<RightHandSlam>>("RightHandSlam"),
        Row<TNode<FrogBossHandSlam>>("FrogBossHandSlam"),
        Row<TNode<FrogBossHandRise>>("FrogBossHandRise"),
        Row<FunctionNode<ClearLeftTarget>>("ClearLeftTarget"),
        Row<FunctionNode<ClearRightTarget>>("ClearRightTarget"),
        Row<TNode<FrogBossHandRise>>("FrogBossHandRise"),
        Row<FunctionNode<LeftHandComplete>>("LeftHandComplete"),
        Row<FunctionNode<RightHandComplete>>("RightHandComplete"),
        Row<TNode<MoveToLeftEye>>("MoveToLeftEye"),
        Row<TNode<MoveToRightEye>>("MoveToRightEye"),
        Row<FunctionNode<MoveToRandomLocationLeft>>("MoveToRandomLocationLeft"),
        Row<FunctionNode<MoveToRandomLocationRight>>("MoveToRandomLocationRight"),
        Row<TNode<DuckBossStage3SmallWaveA>>("DuckBossStage3SmallWaveA"),
        Row<TNode<DuckBossStage3SmallWaveB>>("DuckBossStage3SmallWaveB"),
        Row<FunctionNode<DuckBossStage3AttackQuack>>("DuckBossStage3AttackQuack"),
        Row<FunctionNode<DuckBossStage3LongQuack>>("DuckBossStage3LongQuack"),
        Row<FunctionNode<DuckBossStage3MoveAnimation>>("DuckBossStage3MoveAnimation"),
        Row<FunctionNode<DuckBossStage3StopAnimation>>("DuckBossStage3StopAnimation"),
        Row<FunctionNode<DuckBossStage3Jump>>("DuckBossStage3Jump"),
        Row<FunctionNode<DuckBossStage3Fall>>("DuckBossStage3Fall"),
        Row<FunctionNode<DuckBossStage3WaitForGround>>("DuckBossStage3WaitForGround"),
        Row<FunctionNode<DuckBossStage3SlamA>>("DuckBossStage3SlamA"),
        Row<FunctionNode<DuckBossStage3SlamB>>("DuckBossStage3SlamB"),
    };
    // Vector equality compares the sizes and then the rows in order, so a single swapped pair is
    // enough to fail.
    EXPECT_EQ(rows, expected);
}

// Collects the types under their names. Of the 80 rows, FrogBossHandRise takes two, which leaves
// 79 different names.
TEST(LeafCatalogue, EightyRegistrationsGiveSeventyNineNames)
{
    std::map<std::string, std::vector<std::type_index>> names;
// The first use of a name creates an empty vector and each row adds its type, so a repeated name
// shows as a longer vector instead of replacing the earlier entry.
#define PT_TEST_ROW(name, node) names[name].push_back(std::type_index(typeid(node)));
    PT_BT_NODE_CATALOGUE(PT_TEST_ROW)
#undef PT_TEST_ROW
    EXPECT_EQ(names.size(), 79u);

    // The one name registered twice keeps one creator, whichever row is the last
    for (const auto& [name, nodes] : names)
    {
        // Both entries must be the same type. If they differed, the node made for this name would
        // depend on which registration took effect.
        if (name == "FrogBossHandRise")
            EXPECT_EQ(nodes, std::vector<std::type_index>(2, typeid(BT::TNode<FrogBossHandRise>)));
        else
            EXPECT_EQ(nodes.size(), 1u) << name;
    }
}

// Adds nothing to LeafTest and only gives these tests a suite name. The base loads the design and
// starts the managers anew for each test.
class LeafTasks : public Testing::LeafTest
{
};

// The two names stand for the same node type, so the requests they queue must agree in each field
// compared here.
TEST_F(LeafTasks, ReleaseQueuesTheRequestOfTheAttack)
{
    Testing::LeafAgent& knight = ArmedKnight();
    // A reference to the controller's own queue, so it shows requests added later. Nothing in this
    // test takes requests out, which leaves both there to compare.
    const AnimationRequestQueue& queue = Part<AnimationController>(knight.blackboard.owner).requests;
    // Run starts the tree and ticks it once. Success on that tick means the leaf queues its
    // request without waiting for the animation to play.
    ASSERT_EQ(knight.Run("PerformAnimationAttack"), BT::BH_SUCCESS);
    ASSERT_EQ(knight.Run("PerformAnimationRelease"), BT::BH_SUCCESS);
    // Asserted before the two entries are indexed.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].requestedAnim, queue[1].requestedAnim);
    EXPECT_EQ(queue[0].requestedDuration, queue[1].requestedDuration);
    EXPECT_EQ(queue[0].requestPause, queue[1].requestPause);
    EXPECT_EQ(queue[0].loop, queue[1].loop);
    EXPECT_EQ(queue[0].blendFactor, queue[1].blendFactor);
}

TEST_F(LeafTasks, TwoAgentsShareTheNodesAndKeepTheirOwnTasks)
{
    Testing::LeafAgent& first = ArmedKnight();
    // Adding a second agent leaves the first reference valid: the fixture keeps agents behind
    // unique_ptr, so a growing vector moves the pointers and not the agents.
    Testing::LeafAgent& second = ArmedKnight();
    first.blackboard.weapon->cooldownLeft = 0.5f;
    second.blackboard.weapon->cooldownLeft = 0.25f;
    ASSERT_TRUE(first.Start("WaitForCooldown"));
    ASSERT_TRUE(second.Start("WaitForCooldown"));
    // Both lookups by name give the same node, so anything that belongs to one run must be kept in
    // the task, which differs per agent.
    EXPECT_EQ(first.behavior.GetNode(), second.behavior.GetNode());
    EXPECT_NE(first.behavior.GetTask(), second.behavior.GetTask());

    // Each counts its own weapon's time from its own start
    for (int tick = 0; tick < 3; ++tick)
    {
        // The first tick only starts the leaf; the other two take off 0.125 each. The first weapon
        // goes from 0.5 to 0.375 to 0.25 and is still running, while the second goes from 0.25 to
        // 0.125 to 0 and succeeds. These fractions are exact in binary, so the results can be
        // compared with EXPECT_EQ.
        first.Tick(0.125f);
        second.Tick(0.125f);
    }
    EXPECT_EQ(first.blackboard.weapon->cooldownLeft, 0.25f);
    EXPECT_EQ(second.blackboard.weapon->cooldownLeft, 0.0f);
    EXPECT_EQ(first.behavior.GetStatus(), BT::BH_RUNNING);
    EXPECT_EQ(second.behavior.GetStatus(), BT::BH_SUCCESS);
}

TEST_F(LeafTasks, ALeafStartedAgainIsInitialisedAgain)
{
    Testing::LeafAgent& knight = ArmedKnight();
    Weapon& weapon = *knight.blackboard.weapon;
    // The cooldown is as long as one tick, yet the run takes two: the first starts the leaf and
    // the second uses up the time.
    weapon.cooldownLeft = 0.125f;
    ASSERT_TRUE(knight.Start("WaitForCooldown"));
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_RUNNING);
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_SUCCESS);

    // The new run reads the cooldown afresh and again spends its first tick starting
    weapon.cooldownLeft = 0.25f;
    // Start ends the old run before it sets up the same tree again. If the finished run's state
    // carried over, the first tick would already lower 0.25 to 0.125.
    ASSERT_TRUE(knight.Start("WaitForCooldown"));
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_RUNNING);
    EXPECT_EQ(weapon.cooldownLeft, 0.25f);
    // Only this second tick counts time: 0.25 falls to 0.125, and since some is left the leaf
    // keeps running.
    EXPECT_EQ(knight.Tick(0.125f), BT::BH_RUNNING);
    EXPECT_EQ(weapon.cooldownLeft, 0.125f);
}
} // namespace
