#pragma once
// The control-flow nodes of behaviour trees and their tasks: sequence, looping sequence, selector,
// active selector, random selector, negate, repeat, wait and the leaf that calls a Lua function;
// and the two shapes of a game leaf (a task class, a leaf function).

#include "Core/BehaviorTree.h"
#include "Core/CoreAPI.h"

#include <string>
#include <vector>

namespace Lua
{
class LuaStateManager;
}
namespace meta
{
class Arguments;
}

namespace BT
{
// A composite node whose tasks are T, built from (node, blackboard). Same threading rule as Node.
template <class T> class TComposite : public Composite
{
public:
    Task* Create(Blackboard* blackboard) override { return new T(this, blackboard); }
};

// A decorator node whose tasks are T. Same threading rule as Node.
template <class T> class TDecorator : public Decorator
{
public:
    Task* Create(Blackboard* blackboard) override { return new T(this, blackboard); }
};

// A leaf node whose tasks are T; it takes no children. Same threading rule as Node.
template <class T> class TNode : public Node
{
public:
    Task* Create(Blackboard* blackboard) override { return new T(this, blackboard); }
};

/// A game leaf written as a plain function of the blackboard and the time step.
using LeafFunction = Status (*)(Blackboard* blackboard, float dt);

// The task of a leaf function F: every Update forwards to F. Used by its behaviour's thread only.
template <LeafFunction F> class FunctionTask : public Task
{
public:
    FunctionTask(Node* node, Blackboard* blackboard) : Task(node, blackboard) {}
    Status Update(float dt) override { return F(m_blackboard, dt); }
};

/// The node of a leaf function.
template <LeafFunction F> using FunctionNode = TNode<FunctionTask<F>>;

// Base of the tasks that run the children of a composite node one at a time through a child
// behaviour. Used by its behaviour's thread only.
class CORE_API CompositeTask : public Task
{
public:
    CompositeTask(Node* node, Blackboard* blackboard);

    Composite* GetNode() const { return static_cast<Composite*>(m_node); }

protected:
    const std::vector<Node*>& Children() const { return GetNode()->GetChildren(); }
    /// Starts the child at the position, or leaves no child when there is none there.
    void StartChild(size_t position);
    /// Ticks the current child and the later ones in turn while they end with moveOn; returns
    /// the first other status, or moveOn after the last child (and for no child at all).
    Status RunInOrder(float dt, Status moveOn);

    /// Position of the current child in the child list.
    size_t m_current = 0;
    /// Holds the current child's task.
    Behavior m_behavior;
};

// Runs its children in order until one does not succeed; succeeds after the last.
class CORE_API Sequence : public CompositeTask
{
public:
    using CompositeTask::CompositeTask;
    void OnInitialize() override;
    Status Update(float dt) override;
};

// A sequence that starts over after its last child: it returns only for a child that runs, fails
// or asks to start over, and gives back the frame after one full pass of its children.
class CORE_API LoopSequence : public CompositeTask
{
public:
    using CompositeTask::CompositeTask;
    void OnInitialize() override;
    Status Update(float dt) override;
};

// Runs its children in order until one does not fail; fails after the last.
class CORE_API Selector : public CompositeTask
{
public:
    using CompositeTask::CompositeTask;
    void OnInitialize() override;
    Status Update(float dt) override;
};

// A selector that probes, every tick, the children ranked before the running one; the first of
// them that does not fail takes over at once.
class CORE_API ActiveSelector : public Selector
{
public:
    using Selector::Selector;
    void OnInitialize() override;
    Status Update(float dt) override;
};

// A selector that tries its children in a new random order (from rand()) on every run.
class CORE_API RandomSelector : public Task
{
public:
    RandomSelector(Node* node, Blackboard* blackboard);

    Composite* GetNode() const { return static_cast<Composite*>(m_node); }
    void OnInitialize() override;
    Status Update(float dt) override;
    const std::vector<unsigned>& GetOrder() const { return m_order; }

private:
    void CreateNewPermutation();
    void StartChild();

    Node* m_currentChild = nullptr;
    /// The permutation of child indices of this run.
    std::vector<unsigned> m_order;
    /// Position in m_order.
    size_t m_index = 0;
    Behavior m_behavior;
};

// Swaps the success and the failure of its child; running and invalid pass unchanged.
class CORE_API Negate : public Task
{
public:
    Negate(Node* node, Blackboard* blackboard);
    void OnInitialize() override;
    Status Update(float dt) override;

private:
    Node* m_child;
    Behavior m_behavior;
};

// A decorator whose child must complete a number of times in a row. Same threading rule as Node.
class CORE_API RepeatNode : public Decorator
{
public:
    /// A count of 0 is reported and taken as 1.
    explicit RepeatNode(unsigned count);
    Task* Create(Blackboard* blackboard) override;

    unsigned m_count;
};

// Succeeds after its child's m_count-th completion in a row; fails at the child's first failure.
class CORE_API RepeatTask : public Task
{
public:
    RepeatTask(RepeatNode* node, Blackboard* blackboard);
    void OnInitialize() override;
    Status Update(float dt) override;

private:
    Node* m_child;
    Behavior m_behavior;
    /// Completions still to go, counting the current run; unsigned like the node's count.
    unsigned m_remaining;
};

// A leaf that runs for a time. Same threading rule as Node.
class CORE_API WaitNode : public Node
{
public:
    explicit WaitNode(float time) : m_time(time) {}
    Task* Create(Blackboard* blackboard) override;

    /// Seconds.
    float m_time;
};

// Runs until the summed time steps reach the node's time; the first tick counts.
class CORE_API WaitTask : public Task
{
public:
    WaitTask(WaitNode* node, Blackboard* blackboard);
    Status Update(float dt) override;

private:
    /// Seconds still to wait.
    float m_remaining;
};

// A leaf that calls a global Lua function of the tree manager's state by name. Same threading
// rule as Node; its tasks enter the one Lua state without a lock.
class CORE_API LuaNode : public Node
{
public:
    LuaNode(Lua::LuaStateManager* stateManager, const char* functionName);
    Task* Create(Blackboard* blackboard) override;

    Lua::LuaStateManager* m_stateManager;
    std::string m_functionName;
};

// Calls its node's Lua function once per tick with a LuaBlackboard, whose status the function
// sets to report its result. Used by its behaviour's thread only.
class CORE_API LuaFunctionTask : public Task
{
public:
    LuaFunctionTask(LuaNode* node, Blackboard* blackboard);
    ~LuaFunctionTask() override;
    Status Update(float dt) override;

    const LuaBlackboard* GetLuaBlackboard() const { return m_luaBlackboard; }

private:
    LuaNode* m_luaNode;
    /// Owned; the one argument of every call.
    LuaBlackboard* m_luaBlackboard;
    /// Owned; holds the pointer to m_luaBlackboard.
    meta::Arguments* m_args;
};
} // namespace BT
