// Defaults and copies of the gameplay components: what a new component holds beyond its text
// form, and what a clone shares with its original.

#include "Core/Components.h"
#include "Tests/Core/CountingTask.h"
#include "Core/Design.h"
#include "Tests/Support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Singleton types take their one-object pages from the Design, as in the running engine.
class GameplayComponentTest : public Testing::CheckedTest
{
protected:
    // As a fixture member the Design exists before the test body calls Create and is destroyed
    // only after the body has released its components.
    Design m_design;
};

/// Addresses that stand for a pooled blackboard and a shared tree root; never dereferenced.
Blackboard* FakeBlackboard()
{
    // A static gives the same address on each call, so a later call can be compared with the
    // pointer stored earlier. FakeRoot has a static of its own, which keeps the two addresses
    // distinct.
    static int storage;
    return reinterpret_cast<Blackboard*>(&storage);
}
BT::Node* FakeRoot()
{
    static int storage;
    return reinterpret_cast<BT::Node*>(&storage);
}

using Testing::CountingTask;

/// Clones a component whose tree is running, releases both, and checks that the clone started
/// empty and that the one task was deleted once without its OnTerminate.
template <class C> void ExpectRunningTreeIsNotShared(const char* treeName)
{
    // Adds the tree name to failure messages, since the same checks run for several component
    // types.
    SCOPED_TRACE(treeName);
    // The task reports through these two counters, so they are declared ahead of the components
    // and outlive both releases.
    int destroyed = 0;
    int terminated = 0;
    C* original = C::Create();
    original->behaviorTreeName = treeName;
    original->behaviorTreeRoot = FakeRoot();
    original->blackboard = FakeBlackboard();
    // The running state is put in by hand, without Setup or Tick, because the root is only an
    // address. The behavior takes over the task: nothing here deletes it, and releasing the
    // original must.
    original->behavior.m_task = new CountingTask(destroyed, terminated);
    original->behavior.m_node = FakeRoot();
    original->behavior.m_blackboard = FakeBlackboard();
    original->behavior.m_status = BT::BH_RUNNING;

    // Clone returns the base type, so the result is cast back to the class that was cloned.
    C* clone = static_cast<C*>(original->Clone());
    EXPECT_EQ(clone->behaviorTreeName, treeName);
    EXPECT_EQ(clone->behaviorTreeRoot, FakeRoot());
    EXPECT_EQ(clone->blackboard, nullptr);
    // If the clone copied this pointer, both behaviors would delete the same task on release.
    EXPECT_EQ(clone->behavior.m_task, nullptr);
    EXPECT_EQ(clone->behavior.m_node, nullptr);
    EXPECT_EQ(clone->behavior.m_blackboard, nullptr);
    EXPECT_EQ(clone->behavior.GetStatus(), BT::BH_INVALID);

    // The clone goes first, and the count must still be 0: it held no task. Releasing the original
    // then raises the count to 1. The terminated count stays 0, so destroying a running behavior
    // deletes its task without ending the run in the usual way.
    clone->Release();
    EXPECT_EQ(destroyed, 0);
    original->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(terminated, 0);
}
} // namespace

TEST_F(GameplayComponentTest, NewPlayerSingletonsHoldFourDefaultSlots)
{
    PlayerDataComponent* data = PlayerDataComponent::Create();
    // With an empty array the loop below would pass without checking anything, so the size is
    // asserted first.
    ASSERT_EQ(data->m_playerDataArray.size(), 4u);
    for (const PlayerData& slot : data->m_playerDataArray)
    {
        EXPECT_EQ(slot.m_class, pc_Random);
        EXPECT_EQ(slot.m_playerNum, -1);
        EXPECT_EQ(slot.m_playerID, 0u);
        EXPECT_TRUE(slot.m_inputActive);
        // One check covers the three flags and fails if any of them is set.
        EXPECT_FALSE(slot.joined || slot.dead || slot.respawn);
    }
    EXPECT_EQ(data->m_maxPlayerDistance, 30.0f);
    EXPECT_EQ(data->m_spawnDistance, 1.0f);
    EXPECT_EQ(data->m_spawnLocation, nullptr);
    data->Release();

    GlobalBlackboardComponent* board = GlobalBlackboardComponent::Create();
    // Asserted for the same reason as the player data above: the loop must have slots to visit.
    ASSERT_EQ(board->players.size(), 4u);
    for (const PlayerInfo& player : board->players)
    {
        EXPECT_FALSE(player.alive);
        EXPECT_TRUE(player.targetable);
        EXPECT_EQ(player.targeted, 0u);
        EXPECT_EQ(player.entityID, 0u);
    }
    EXPECT_TRUE(board->taggedValues.empty());
    board->Release();
}

TEST_F(GameplayComponentTest, NewComponentsHoldTheirUnsavedDefaults)
{
    CharacterController controller;
    EXPECT_TRUE(controller.grounded);
    EXPECT_EQ(controller.controllerState, e_normalControl);
    EXPECT_EQ(controller.xCollisionFlag, e_neutralCFlag);
    EXPECT_EQ(controller.yCollisionFlag, e_neutralCFlag);

    Weapon weapon;
    // The vector is sized from the start, so a stage can be used as an index at once. e_wsIdle is
    // -1 and must not be used as one.
    EXPECT_EQ(weapon.rateOfFire, std::vector<float>(3, 0.0f));
    EXPECT_EQ(weapon.blackboard, nullptr);
    EXPECT_EQ(weapon.behaviorTreeRoot, nullptr);

    Inventory inventory;
    // The slots exist but hold null, so code that walks them has to test each pointer. The default
    // attack type is -1 and is no index into them either.
    EXPECT_EQ(inventory.weaponNames, std::vector<EntityDef*>(4, nullptr));
    EXPECT_EQ(inventory.weapons, std::vector<Entity*>(4, nullptr));
    EXPECT_EQ(static_cast<int>(inventory.currentAttackType), -1);

    ResourceStore store;
    // The next line indexes the entries, so a wrong size has to stop the test here.
    ASSERT_EQ(store.resources.size(), 2u);
    EXPECT_EQ(store.resources[e_rtHealth].current, 0);
    EXPECT_TRUE(store.resourceBuffs.empty());
    EXPECT_EQ(store.invincible, 0);

    AnimationController animation;
    EXPECT_EQ(animation.currAnimationDuration, -1.0f);
    EXPECT_EQ(animation.currAnim.requestedAnim, e_idle);
    EXPECT_EQ(animation.currAnim.requestedDuration, -1.0f);
    EXPECT_TRUE(animation.requests.empty());

    // The default here is MAX_PLAYERS, whereas a new PlayerData slot has -1 as its number. A test
    // for one of these values doesn't recognise the other.
    EXPECT_EQ(PlayerController().playerNum, MAX_PLAYERS);
    // A vec3 built from one value has it in all three components, so each axis starts at 1.
    EXPECT_EQ(TranslatorComponent().lockAxes, glm::vec3(1.0f));
    EXPECT_EQ(TranslatorComponent().activeMode, tm_None);
    EXPECT_EQ(RotatorComponent().timer, -1.0f);
    EXPECT_TRUE(PassiveTrigger().playersInside.empty());
}

// Needs no fixture, because it looks only at enum values and creates no component.
TEST(GameplayEnumTest, NegativeValuesAreTheByte0xFF)
{
    // Checked at compile time. With a wider enum, the one-byte copy below would see only part of
    // the value.
    static_assert(sizeof(collisionFlag) == 1 && sizeof(WeaponStage) == 1 && sizeof(AttackType) == 1 &&
                  sizeof(AnimationType) == 1 && sizeof(CameraShakeDecayType) == 1);
    // Converting to int shows the sign: the byte 0xFF gives -1 from a signed type and would give
    // 255 from an unsigned one.
    for (int value : {int(e_negCFlag), int(e_wsIdle), int(e_atInvalid), int(e_animInvald)})
        EXPECT_EQ(value, -1);
    const collisionFlag flag = e_negCFlag;
    unsigned char byte;
    // Copying the raw byte avoids any conversion, so this checks the stored form and not just the
    // value.
    std::memcpy(&byte, &flag, 1);
    EXPECT_EQ(byte, 0xFF);
}

TEST_F(GameplayComponentTest, ClonesCopyUnreflectedFieldsAndContainers)
{
    // Move goes through Create and Clone, while the components below are locals copied by their
    // copy constructors, so both ways of copying are covered.
    Move* move = Move::Create();
    move->targetID = 17;
    Component* moveClone = move->Clone();
    EXPECT_EQ(static_cast<Move*>(moveClone)->targetID, 17u);

    CharacterController controller;
    controller.controlStateTime = 0.75f;
    EXPECT_EQ(CharacterController(controller).controlStateTime, 0.75f);

    AnimationController animation;
    // The three types differ, so checking the first and last entries of the copy also shows that
    // the order was kept.
    for (AnimationType type : {e_walk, e_attackSwing, e_jumpAnim})
        animation.requests.push_back(AnimationRequest{type, 1.0f, false, true, 0.5f});
    const AnimationController animationCopy(animation);
    ASSERT_EQ(animationCopy.requests.size(), 3u);
    EXPECT_EQ(animationCopy.requests[0].requestedAnim, e_walk);
    EXPECT_EQ(animationCopy.requests[2].requestedAnim, e_jumpAnim);

    PassiveTrigger trigger;
    trigger.playersInside = {true, false, false, true};
    EXPECT_EQ(PassiveTrigger(trigger).playersInside, trigger.playersInside);

    Explode explode;
    explode.hitTimers.push_back({5, 0.25f});
    // Each Explode(explode) is a new temporary copy. The size is asserted before the first element
    // is read.
    ASSERT_EQ(Explode(explode).hitTimers.size(), 1u);
    EXPECT_EQ(Explode(explode).hitTimers[0].entity, 5u);

    // The clone is an object of its own, so it needs its own Release beside the original's.
    moveClone->Release();
    move->Release();
}

TEST_F(GameplayComponentTest, GlobalBlackboardCloneIsIndependent)
{
    GlobalBlackboardComponent* board = GlobalBlackboardComponent::Create();
    board->players[2].alive = true;
    board->taggedValues["LeftHandStatus"] = 3;
    board->taggedValues["StageStatus"] = 1;

    auto* clone = static_cast<GlobalBlackboardComponent*>(board->Clone());
    // The original is changed only after cloning, in three ways: a flag, an overwritten value and
    // a removed key. With a shared map the clone would show 9 and a size of 1 instead of 3 and 2.
    board->players[2].alive = false;
    board->taggedValues["LeftHandStatus"] = 9;
    board->taggedValues.erase("StageStatus");

    EXPECT_TRUE(clone->players[2].alive);
    // The size is checked before the lookups, because operator[] on a map inserts a missing key
    // and would hide its absence.
    EXPECT_EQ(clone->taggedValues.size(), 2u);
    EXPECT_EQ(clone->taggedValues["LeftHandStatus"], 3);
    EXPECT_EQ(clone->taggedValues["StageStatus"], 1);
    clone->Release();
    board->Release();
}

// A clone keeps the tree's name and root but never the running state: the task belongs to the
// original's runner and the blackboard to the pool of the routine that set the original up.
TEST_F(GameplayComponentTest, TreeDrivenClonesStartWithAnEmptyBehavior)
{
    ExpectRunningTreeIsNotShared<Weapon>("KnightLight");
    ExpectRunningTreeIsNotShared<Projectile>("ArcherArrow");
    ExpectRunningTreeIsNotShared<BossComponent>("FrogBoss");

    Weapon weapon;
    weapon.damage = 4;
    weapon.rateOfFire[e_wsCooldown] = 0.5f;
    // Another address that is only compared. Copying a weapon copies the owner pointer, so both
    // weapons name the same owner.
    weapon.owner = reinterpret_cast<Entity*>(FakeRoot());
    const Weapon weaponCopy(weapon);
    EXPECT_EQ(weaponCopy.damage, 4);
    // Comparing the whole vector covers the entry set to 0.5 as well as those left at 0.
    EXPECT_EQ(weaponCopy.rateOfFire, weapon.rateOfFire);
    EXPECT_EQ(weaponCopy.owner, weapon.owner);

    Projectile projectile;
    projectile.targetID = 8;
    projectile.speed = 12.0f;
    const Projectile projectileCopy(projectile);
    EXPECT_EQ(projectileCopy.targetID, 8u);
    EXPECT_EQ(projectileCopy.speed, 12.0f);
}
