#pragma once

#include "Base/ComponentPool.h"
#include "Core/BehaviorTree.h"
#include "Core/CoreAPI.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>

class Entity;

// What every routine that runs behaviour trees does for its agents: the tree looked up by name
// when an agent is announced, a blackboard from the routine's own pool (pages of 1024, handed out
// last in first out and kept until the routine goes), one tick per update with the run started
// over as soon as it ends, and the release when the agent goes. Finding, taking, starting and
// releasing run on the main thread in the announcements; ticks on the routine's thread.
class CORE_API TreeAgents
{
public:
    explicit TreeAgents(std::string routineName) : m_routineName(std::move(routineName)) {}
    TreeAgents(const TreeAgents&) = delete;
    TreeAgents& operator=(const TreeAgents&) = delete;

    /// The root of the tree of that name; null when the tree manager has none, which is reported
    /// once per name, naming the agent.
    BT::Node* FindTree(const std::string& name, const Entity& agent);
    /// A blackboard with every field null but its routine, and a fresh allocator.
    Blackboard* TakeBlackboard(Routine& routine);
    /// Hands the blackboard to the behaviour and sets it up on the root.
    static void Start(BT::Behavior& behavior, Blackboard* blackboard, BT::Node& root);
    /// One tick; a run that ended is set up again at once, so the next begins at the next tick.
    static BT::Status Tick(BT::Behavior& behavior, BT::Node& root, float dt);
    /// Drops the running task without its OnTerminate, queues the scanner the agent's leaves made
    /// for destruction, then returns the blackboard to the pool: its allocator destroyed, every
    /// byte zeroed, first in line for the next agent.
    void Release(BT::Behavior& behavior, Blackboard* blackboard);

    // The same steps for a component that names its tree: the Weapon, the Projectile, the
    // BossComponent and the AIComponent each hold behaviorTreeName, behaviorTreeRoot, behavior
    // and blackboard.

    /// Starts the tree the agent names on a blackboard that fill completes; an agent whose tree
    /// does not exist takes no blackboard and stays idle.
    template <class Agent, class Fill>
    void StartAgent(Agent& agent, const Entity& entity, Routine& routine, Fill fill)
    {
        agent.behaviorTreeRoot = FindTree(agent.behaviorTreeName, entity);
        if (!agent.behaviorTreeRoot)
            return;
        agent.blackboard = TakeBlackboard(routine);
        fill(*agent.blackboard);
        Start(agent.behavior, agent.blackboard, *agent.behaviorTreeRoot);
    }
    /// One tick of an agent that runs a tree.
    template <class Agent> static void TickAgent(Agent& agent, float dt)
    {
        if (agent.behaviorTreeRoot)
            Tick(agent.behavior, *agent.behaviorTreeRoot, dt);
    }
    /// The release of an agent that runs a tree.
    template <class Agent> void ReleaseAgent(Agent& agent)
    {
        if (agent.behaviorTreeRoot)
            Release(agent.behavior, agent.blackboard);
    }

    std::size_t GetPageCount() const { return m_pool.GetPageCount(); }

private:
    ComponentPool<Blackboard> m_pool;
    std::string m_routineName;
    /// The tree names already reported as missing.
    std::unordered_set<std::string> m_reported;
};
