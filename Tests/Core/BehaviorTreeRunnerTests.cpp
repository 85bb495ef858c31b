/*
 * Checks how BT::Behavior owns its task and what the blackboards hold by default, without a tree
 * or a node. The tests put a CountingTask straight into m_task and force m_status, so two counters
 * on the stack show when the task is deleted and whether OnTerminate ran. Ending a behaviour is
 * tried both by Terminate and by leaving its scope.
 */
#include "Core/BehaviorTree.h"
#include "Tests/Core/CountingTask.h"

#include <gtest/gtest.h>
#include <type_traits>

TEST(BehaviorRunner, StartsEmptyAndInvalid)
{
    BT::Behavior behavior;
    EXPECT_EQ(behavior.m_task, nullptr);
    EXPECT_EQ(behavior.m_node, nullptr);
    EXPECT_EQ(behavior.m_blackboard, nullptr);
    EXPECT_EQ(behavior.GetStatus(), BT::BH_INVALID);
    EXPECT_EQ(sizeof(BT::Status), 4u);
    EXPECT_EQ(static_cast<int>(BT::BH_RUNNING), 3);
}

TEST(BehaviorRunner, TerminateDeletesTheTaskWithoutOnTerminate)
{
    int destroyed = 0;
    int terminated = 0;
    BT::Behavior behavior;
    // Ownership passes to the behaviour here, so the test has no delete of its own.
    behavior.m_task = new Testing::CountingTask(destroyed, terminated);
    behavior.m_status = BT::BH_RUNNING;

    behavior.Terminate();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(behavior.m_task, nullptr);
    EXPECT_EQ(behavior.GetStatus(), BT::BH_INVALID);

    // A second end, and the destructor after it, find no task and delete nothing.
    behavior.Terminate();
    EXPECT_EQ(destroyed, 1);
}

TEST(BehaviorRunner, DestructorEndsARunningTask)
{
    // Both counters sit outside the inner scope, since the task counts its own deletion while the
    // behaviour is being destroyed.
    int destroyed = 0;
    int terminated = 0;
    {
        BT::Behavior behavior;
        behavior.m_task = new Testing::CountingTask(destroyed, terminated);
        behavior.m_status = BT::BH_RUNNING;
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(terminated, 0);
}

TEST(BehaviorRunner, OwnersOfATaskOrAnAllocatorCannotBeCopied)
{
    // A copy would delete the one task twice, or free the one allocator's pages twice.
    EXPECT_FALSE(std::is_copy_constructible_v<BT::Behavior>);
    EXPECT_FALSE(std::is_copy_assignable_v<BT::Behavior>);
    EXPECT_FALSE(std::is_copy_constructible_v<Blackboard>);
    EXPECT_TRUE(std::is_copy_constructible_v<LuaBlackboard>);
}

TEST(Blackboards, DefaultsAreNullAndZero)
{
    Blackboard blackboard;
    EXPECT_EQ(blackboard.routine, nullptr);
    EXPECT_EQ(blackboard.scanObj, nullptr);
    EXPECT_EQ(blackboard.globalBlackboard, nullptr);
    // A fresh allocator hands out memory at once, with no set-up call.
    EXPECT_NE(blackboard.allocator.Pop(16), nullptr);

    LuaBlackboard lua;
    EXPECT_EQ(lua.blackboard, nullptr);
    EXPECT_EQ(lua.deltaTime, 0.0f);
    EXPECT_EQ(lua.status, BT::BH_INVALID);
    EXPECT_EQ(lua.dummy, glm::vec3(0.0f));
}
