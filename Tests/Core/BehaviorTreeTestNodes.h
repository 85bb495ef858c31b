#pragma once
// Test doubles for behaviour trees: leaves that play a script of statuses and log every event of
// their tasks, and an arena that holds nodes as the tree manager's allocator does.

#include "Core/BTNodes.h"
#include "Core/BehaviorTree.h"
#include "Base/MemoryManager.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

namespace BTTest
{
/// Every event of every scripted task, space separated: "+A" initialise, "A=S" update with its
/// result (S, F, R, I), "-A" terminate, "~A" delete.
std::string& Events();
char StatusLetter(BT::Status status);
/// The events since the last call, and forgets them.
std::string TakeEvents();

// A leaf whose tasks return the statuses of its script, one letter per update counted over all
// tasks of the node (so probes made afresh go on with the script); the last letter repeats.
class ScriptedNode : public BT::Node
{
public:
    ScriptedNode(std::string name, std::string script) : m_name(std::move(name)), m_script(std::move(script))
    {
    }
    BT::Task* Create(Blackboard* blackboard) override;
    BT::Status Next();

    std::string m_name;
    std::string m_script;
    size_t m_calls = 0;
};

class ScriptedTask : public BT::Task
{
public:
    ScriptedTask(ScriptedNode* node, Blackboard* blackboard) : Task(node, blackboard) {}
    ~ScriptedTask() override;
    BT::Status Update(float dt) override;
    void OnInitialize() override;
    void OnTerminate(BT::Status status) override;

    const std::string& Name() const { return static_cast<ScriptedNode*>(m_node)->m_name; }
};

/// Nodes are carved from a stack allocator and ended in place, as the tree manager does. Every
/// node that no other node of the arena holds is ended with the arena.
class Arena
{
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena()
    {
        for (BT::Node* node : m_top)
            node->~Node();
    }

    template <class N, class... A> N* New(A&&... args)
    {
        N* node = new (m_allocator.Pop(sizeof(N))) N(std::forward<A>(args)...);
        m_top.push_back(node);
        return node;
    }
    ScriptedNode* Leaf(const char* name, const char* script) { return New<ScriptedNode>(name, script); }
    template <class T> BT::Node* Composite(std::initializer_list<BT::Node*> children)
    {
        auto* node = New<BT::TComposite<T>>();
        for (BT::Node* child : children)
            node->AddChild(Adopt(child));
        return node;
    }
    template <class D> D* Decorate(D* node, BT::Node* child)
    {
        node->AddChild(Adopt(child));
        return node;
    }
    /// The node is now held by another node (or ended by the test): the arena leaves it alone.
    BT::Node* Adopt(BT::Node* node)
    {
        std::erase(m_top, node);
        return node;
    }

private:
    MemoryManager::StackAllocator m_allocator;
    std::vector<BT::Node*> m_top;
};
} // namespace BTTest
