/*
 * Pins down the life of a task under BT::Behavior by comparing the event log after each step. A
 * test sets a behaviour up on a node from the arena, ticks it, and reads the log with TakeEvents,
 * which also empties it for the next step. Nodes belong to the fixture's arena and tasks to the
 * behaviour, so a behaviour on the test's stack deletes its task while the node still exists.
 */
#include "Core/BehaviorTree.h"
#include "Tests/Core/BehaviorTreeTestNodes.h"
#include "Tests/Support/TestSupport.h"

using BTTest::TakeEvents;

namespace
{
class BehaviorTest : public Testing::CheckedTest
{
protected:
    // The log outlives a single test, and a behaviour that dies at the end of a test body still
    // adds its "~A" after the last check.
    void SetUp() override { TakeEvents(); }

    BTTest::Arena m_arena;
};

TEST_F(BehaviorTest, TaskEventsPerTick)
{
    BTTest::ScriptedNode* leaf = m_arena.Leaf("A", "RRS");
    BT::Behavior behavior;
    behavior.Setup(*leaf);
    EXPECT_EQ(behavior.GetStatus(), BT::BH_INVALID);
    EXPECT_EQ(TakeEvents(), "");

    EXPECT_EQ(behavior.Tick(0.1f), BT::BH_RUNNING);
    EXPECT_EQ(TakeEvents(), "+A A=R");
    EXPECT_EQ(behavior.Tick(0.1f), BT::BH_RUNNING);
    EXPECT_EQ(TakeEvents(), "A=R");
    EXPECT_EQ(behavior.Tick(0.1f), BT::BH_SUCCESS);
    EXPECT_EQ(TakeEvents(), "A=S -A");

    // A finished task lives on until the behaviour lets it go
    EXPECT_NE(behavior.GetTask(), nullptr);
    behavior.Terminate();
    EXPECT_EQ(TakeEvents(), "~A");
}

TEST_F(BehaviorTest, FirstUpdateThatFinishesGetsAllThreeEventsInOneTick)
{
    BT::Behavior behavior(*m_arena.Leaf("A", "F"), nullptr);
    EXPECT_EQ(behavior.GetStatus(), BT::BH_INVALID);
    EXPECT_EQ(behavior.Tick(0.0f), BT::BH_FAILURE);
    EXPECT_EQ(TakeEvents(), "+A A=F -A");
}

TEST_F(BehaviorTest, InvalidRestartsTheSameTask)
{
    BT::Behavior behavior;
    behavior.Setup(*m_arena.Leaf("A", "IS"));
    BT::Task* task = behavior.GetTask();
    // BH_INVALID ends the run as a result would: the tick closes with "-A", and the next one
    // initialises the same task again.
    EXPECT_EQ(behavior.Tick(0.0f), BT::BH_INVALID);
    EXPECT_EQ(TakeEvents(), "+A A=I -A");
    EXPECT_EQ(behavior.Tick(0.0f), BT::BH_SUCCESS);
    EXPECT_EQ(TakeEvents(), "+A A=S -A");
    EXPECT_EQ(behavior.GetTask(), task);
}

TEST_F(BehaviorTest, TerminateDeletesARunningTaskWithoutItsTerminate)
{
    BT::Behavior behavior;
    behavior.Setup(*m_arena.Leaf("A", "R"));
    behavior.Tick(0.0f);
    TakeEvents();
    behavior.Terminate();
    EXPECT_EQ(TakeEvents(), "~A");
    EXPECT_EQ(behavior.GetStatus(), BT::BH_INVALID);
    EXPECT_EQ(behavior.GetTask(), nullptr);
    // The node is kept: Setup on it again starts a new run
    EXPECT_NE(behavior.GetNode(), nullptr);
}

TEST_F(BehaviorTest, TeardownKeepsTheStatusAndResetToNullDeletesNothing)
{
    BT::Behavior behavior;
    behavior.Setup(*m_arena.Leaf("A", "S"));
    behavior.Tick(0.0f);
    TakeEvents();
    // Unlike Terminate, Teardown leaves the last result readable after the task is gone.
    behavior.Teardown();
    EXPECT_EQ(TakeEvents(), "~A");
    EXPECT_EQ(behavior.GetStatus(), BT::BH_SUCCESS);
    EXPECT_EQ(behavior.GetTask(), nullptr);

    behavior.Setup(*m_arena.Leaf("B", "R"));
    behavior.Tick(0.0f);
    BT::Task* task = behavior.GetTask();
    TakeEvents();
    behavior.ResetToNull();
    EXPECT_EQ(behavior.GetTask(), nullptr);
    EXPECT_EQ(behavior.GetNode(), nullptr);
    EXPECT_EQ(behavior.GetStatus(), BT::BH_INVALID);
    EXPECT_EQ(TakeEvents(), "");
    // ResetToNull let go of the task without deleting it, so the test has to.
    delete task;
    EXPECT_EQ(TakeEvents(), "~B");
}

TEST_F(BehaviorTest, SetupOrTeardownOfARunningTaskIsReportedAndReplacesIt)
{
    BT::Behavior behavior;
    behavior.Setup(*m_arena.Leaf("A", "R"));
    behavior.Tick(0.0f);
    TakeEvents();
    // The running task is reported, then deleted with no "-A", and the new task starts from
    // BH_INVALID.
    behavior.Setup(*m_arena.Leaf("B", "S"));
    EXPECT_TRUE(Expect("m_status != BH_RUNNING"));
    EXPECT_EQ(TakeEvents(), "~A");
    EXPECT_EQ(behavior.GetStatus(), BT::BH_INVALID);
    EXPECT_EQ(behavior.Tick(0.0f), BT::BH_SUCCESS);
    EXPECT_EQ(TakeEvents(), "+B B=S -B");

    behavior.Setup(*m_arena.Leaf("C", "R"));
    behavior.Tick(0.0f);
    TakeEvents();
    behavior.Teardown();
    EXPECT_TRUE(Expect("m_status != BH_RUNNING"));
    EXPECT_EQ(TakeEvents(), "~C");
    // Teardown keeps even BH_RUNNING, so this status does not prove that a task exists.
    EXPECT_EQ(behavior.GetStatus(), BT::BH_RUNNING);
}

TEST_F(BehaviorTest, NullNodeLeavesNoTaskAndTicksInvalid)
{
    BT::Behavior behavior;
    behavior.Setup(nullptr);
    EXPECT_TRUE(Expect("node != nullptr"));
    EXPECT_EQ(behavior.GetTask(), nullptr);
    EXPECT_EQ(behavior.Tick(0.0f), BT::BH_INVALID);
    EXPECT_EQ(BT::Behavior().Tick(0.0f), BT::BH_INVALID);
}

TEST_F(BehaviorTest, BlackboardReachesOnlyTasksOfLaterSetups)
{
    Blackboard first;
    Blackboard second;
    BTTest::ScriptedNode* leaf = m_arena.Leaf("A", "R");
    BT::Behavior behavior(&first);
    behavior.Setup(*leaf);
    // The task took its blackboard when Setup created it; only the second Setup makes a task that
    // holds the new one.
    behavior.SetBlackboard(&second);
    EXPECT_EQ(behavior.GetTask()->GetBlackboard(), &first);
    behavior.Setup(*leaf);
    EXPECT_EQ(behavior.GetTask()->GetBlackboard(), &second);
    EXPECT_EQ(behavior.GetTask()->GetNode(), leaf);
}

TEST_F(BehaviorTest, TwoBehavioursOnOneRootRunIndependently)
{
    // B's script is used up across both behaviours: R for one, R for two, R for one, then S for
    // two, whose sequence succeeds while one still runs.
    BT::Node* root = m_arena.Composite<BT::Sequence>({m_arena.Leaf("A", "S"), m_arena.Leaf("B", "RRRS")});
    BT::Behavior one;
    BT::Behavior two;
    one.Setup(*root);
    two.Setup(*root);
    EXPECT_EQ(one.Tick(0.0f), BT::BH_RUNNING);
    EXPECT_EQ(two.Tick(0.0f), BT::BH_RUNNING);
    EXPECT_NE(one.GetTask(), two.GetTask());
    // The scripts count per node, so the second agent's B is one update further on
    EXPECT_EQ(one.Tick(0.0f), BT::BH_RUNNING);
    EXPECT_EQ(two.Tick(0.0f), BT::BH_SUCCESS);
    EXPECT_EQ(one.GetStatus(), BT::BH_RUNNING);
    one.Terminate();
    EXPECT_NE(two.GetTask(), nullptr);
    two.Terminate();
}

} // namespace
