// The AI library's routine: the trees of AI agents started when they are announced, ticked once
// per update and started over at once, released when they go; its pool of blackboards; agents
// whose tree does not exist.

#include "AI/AIComponent.h"
#include "AI/AIRoutine.h"
#include "Core/BTManager.h"
#include "Tests/Support/CoreFixtures.h"
#include "Tests/Support/TreeGlobals.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// AGENT names the tree that kTrees builds, LOST names one that no script here defines, and SCANNER
// is a bare entity to hang on a blackboard.
const char* const kDesign =
    "[AGENT]\ntype = Entity\nComponents = Transform,AIComponent,Inventory,AudioComponent\n"
    "[Transform_AGENT]\ntype = Transform\n"
    "[AIComponent_AGENT]\ntype = AIComponent\nbehaviorTreeName = Probe\n"
    "[Inventory_AGENT]\ntype = Inventory\n"
    "[AudioComponent_AGENT]\ntype = AudioComponent\n"
    "[LOST]\ntype = Entity\nComponents = Transform,AIComponent\n"
    "[Transform_LOST]\ntype = Transform\n"
    "[AIComponent_LOST]\ntype = AIComponent\nbehaviorTreeName = Nowhere\n"
    "[SCANNER]\ntype = Entity\nComponents = Transform\n"
    "[Transform_SCANNER]\ntype = Transform\n";

// A run: one call of Count, then a wait of a quarter second.
const char* const kTrees =
    "runs = 0\n"
    "function Count(lb)\n"
    "  runs = runs + 1\n"
    "  lb:Set('status', Status.BH_SUCCESS)\n"
    "end\n"
    "function Create()\n"
    "  BeginBT('Probe') AddCompositeNode('Sequence') AddLuaNode('Count') AddWaitNode(0.25)\n"
    "  EndNode() EndBT()\n"
    "end\n";

// Runs the real routine through the routine manager. Tests clone agents, step frames and read the
// results from the components, the routine's pool and a script counter.
class AIRoutineTest : public Testing::DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        // Set before Initialize below; TearDown returns the override to 0 so that later tests are
        // not affected.
        RoutineManager::SetWorkerThreadCountOverride(1);
        // Both scripts are on disk before the design is loaded and the routines are initialised.
        m_dir.Write("Scripts/Vector.lua", "Vector = {}\n");
        m_dir.Write("Scripts/BehaviorTrees/probe.lua", kTrees);
        ASSERT_TRUE(LoadDesign(kDesign));
        // The test does not create the routine but looks for it among those registered.
        for (Routine* routine : RoutineManager::Get().GetRoutines())
            if (auto* ai = dynamic_cast<AIRoutine*>(routine))
                m_routine = ai;
        ASSERT_NE(m_routine, nullptr) << "the AI library registers its routine when it loads";
        ASSERT_TRUE(RoutineManager::Get().Initialize());
    }
    void TearDown() override
    {
        DesignTest::TearDown();
        RoutineManager::SetWorkerThreadCountOverride(0);
    }

    void Frame()
    {
        // Two steps of 0.125 make up the quarter-second wait in kTrees. Another step size would
        // change the run counts the tests expect.
        RoutineManager::Get().Update(0.125f);
        ReleaseFlaggedGameObjs();
    }
    /// Clones and announces the agents.
    std::vector<Entity*> Agents(const char* prototype, int count = 1)
    {
        std::vector<Entity*> agents;
        for (int i = 0; i < count; ++i)
            agents.push_back(D().CloneEntity(prototype));
        // Cloning alone is not enough: the agents' components are set up by the routine during
        // this frame.
        Frame();
        return agents;
    }
    // Asks for destruction by id through the singleton, then steps a frame to carry it out. The
    // entity pointers must not be used afterwards.
    void Destroy(const std::vector<Entity*>& entities)
    {
        for (Entity* entity : entities)
            D().GetSingletonEntity()->GetComponent<DestroyEntity>()->entityIds.push_back(entity->GetId());
        Frame();
    }
    // The counter is one script global, so it adds up the runs of all agents.
    static double Runs() { return Testing::TreeGlobalNumber("runs"); }

    AIRoutine* m_routine = nullptr;
};

TEST_F(AIRoutineTest, AnAgentsTreeRunsOncePerUpdateAndStartsOverAtOnce)
{
    Entity* agent = Agents("AGENT").at(0);
    const AIComponent& ai = *agent->GetComponent<AIComponent>();
    ASSERT_NE(ai.blackboard, nullptr);

    // The agent acts as itself with its own inventory and sounds, and holds no weapon
    const Blackboard& blackboard = *ai.blackboard;
    Entity* singleton = D().GetSingletonEntity();
    EXPECT_EQ(blackboard.routine, m_routine);
    EXPECT_EQ(blackboard.owner, agent);
    EXPECT_EQ(blackboard.inventory, agent->GetComponent<Inventory>());
    EXPECT_EQ(blackboard.audio, agent->GetComponent<AudioComponent>());
    EXPECT_EQ(blackboard.createEntity, singleton->GetComponent<CreateEntity>());
    EXPECT_EQ(blackboard.globalBlackboard, singleton->GetComponent<GlobalBlackboardComponent>());
    EXPECT_EQ(blackboard.weapon, nullptr);
    EXPECT_EQ(blackboard.projectile, nullptr);
    // The root is the manager's own node, not a copy made for the agent.
    EXPECT_EQ(ai.behaviorTreeRoot, BTManager::Get().GetBTNode("Probe"));

    // Each run takes two updates; the next begins at the update after the one that ended it
    std::vector<double> runs;
    for (int update = 0; update < 5; ++update)
    {
        Frame();
        runs.push_back(Runs());
    }
    // The count rises at updates 1, 3 and 5. The frame inside Agents must not tick the tree: had
    // it done so, the list would be 1, 2, 2, 3, 3.
    EXPECT_EQ(runs, (std::vector<double>{1, 1, 2, 2, 3}));
}

TEST_F(AIRoutineTest, AnAgentThatGoesGivesBackItsBlackboardAndItsScanner)
{
    Entity* first = Agents("AGENT").at(0);
    Blackboard* blackboard = first->GetComponent<AIComponent>()->blackboard;
    Entity* scanner = D().CloneEntity("SCANNER");
    // Copied now, because the entity cannot be asked for its id once it is gone.
    const unsigned scannerId = scanner->GetId();
    blackboard->scanObj = scanner;
    // Uses up part of the allocator, so that the blackboard goes back to the pool in a used state.
    ASSERT_NE(blackboard->allocator.Pop(256), nullptr);
    // Brings the tree into its wait, so the agent is destroyed in the middle of a run.
    Frame();
    ASSERT_EQ(first->GetComponent<AIComponent>()->behavior.GetStatus(), BT::BH_RUNNING);

    // The scanner goes in the same frame; the blackboard is the next agent's, cleared
    Destroy({first});
    EXPECT_EQ(D().LookUpEntity(scannerId), nullptr);
    Entity* second = Agents("AGENT").at(0);
    const AIComponent& ai = *second->GetComponent<AIComponent>();
    // The same address shows that the pool handed out the returned blackboard again; the checks
    // after it show that nothing of the first agent is left.
    EXPECT_EQ(ai.blackboard, blackboard);
    EXPECT_EQ(ai.blackboard->owner, second);
    EXPECT_EQ(ai.blackboard->scanObj, nullptr);
    EXPECT_NE(ai.blackboard->allocator.Pop(256), nullptr);
    EXPECT_EQ(m_routine->GetAgents().GetPageCount(), 1u);
}

TEST_F(AIRoutineTest, The1025thAgentAddsASecondPageThatStays)
{
    // Exactly fills the first page of 1024; one more agent must open the second.
    std::vector<Entity*> agents = Agents("AGENT", 1024);
    EXPECT_EQ(m_routine->GetAgents().GetPageCount(), 1u);
    const std::vector<Entity*> last = Agents("AGENT");
    EXPECT_EQ(m_routine->GetAgents().GetPageCount(), 2u);
    agents.push_back(last[0]);
    Destroy(agents);
    // All 1025 agents are gone, yet both pages remain: the pool keeps its pages for reuse.
    EXPECT_EQ(m_routine->GetAgents().GetPageCount(), 2u);
}

TEST_F(AIRoutineTest, AnAgentWithoutATreeIsReportedOnceAndStaysIdle)
{
    // Two agents with the same missing tree, so a report for each agent would show up as a count
    // of 2.
    const std::vector<Entity*> lost = Agents("LOST", 2);
    for (Entity* agent : lost)
    {
        const AIComponent& ai = *agent->GetComponent<AIComponent>();
        EXPECT_EQ(ai.blackboard, nullptr);
        EXPECT_EQ(ai.behaviorTreeRoot, nullptr);
        EXPECT_EQ(ai.behavior.GetTask(), nullptr);
    }
    EXPECT_EQ(LogCount("names no behaviour tree \"Nowhere\""), 1);
    // An agent without a tree takes no blackboard, so not even the first page is made.
    EXPECT_EQ(m_routine->GetAgents().GetPageCount(), 0u);
    // Updating and destroying agents that have no blackboard must work too, and must still not
    // create a page.
    Frame();
    Destroy(lost);
    EXPECT_EQ(m_routine->GetAgents().GetPageCount(), 0u);
}
} // namespace
