/*
 * Runs behaviour-tree nodes and manages their lifetimes. A Behavior has its node create a task,
 * initialises it before its first update and notifies it once it stops running. Parent nodes
 * destroy their children in place, whereas tasks are freed with delete, so the two ways of ending
 * an object must not be mixed.
 */
#include "Core/BehaviorTree.h"

#include "Base/AssertHandler.h"

namespace BT
{
void DestroyInPlace(Node* node)
{
    if (node)
        node->~Node();
}

Node::~Node() = default;

void Node::AddChild(Node* /*child*/) {}

void Node::Destroy(Task* task)
{
    delete task;
}

Composite::~Composite()
{
    for (Node* child : children)
        DestroyInPlace(child);
}

void Composite::AddChild(Node* child)
{
    children.push_back(child);
}

Decorator::~Decorator()
{
    DestroyInPlace(child);
}

void Decorator::AddChild(Node* newChild)
{
    // Adding the current child again must not destroy it, because the pointer stays in use.
    if (child != newChild)
        DestroyInPlace(child);
    child = newChild;
}

Task::~Task() = default;

void Task::OnInitialize() {}

void Task::OnTerminate(Status /*status*/) {}

Behavior::Behavior(Node& node, Blackboard* blackboard) : m_node(&node), m_blackboard(blackboard)
{
    m_task = node.Create(blackboard);
}

Behavior::~Behavior()
{
    Terminate();
}

void Behavior::DeleteTask()
{
    if (!m_task)
        return;
    ASSERT_AT(m_status != BH_RUNNING, "m_status != BH_RUNNING", __FILE__, __LINE__);
    delete m_task;
    m_task = nullptr;
}

void Behavior::Setup(Node* node)
{
    DeleteTask();
    m_node = node;
    m_status = BH_INVALID;
    ASSERT_AT(node != nullptr, "node != nullptr", __FILE__, __LINE__);
    if (node)
        m_task = node->Create(m_blackboard);
}

Status Behavior::Tick(float dt)
{
    if (!m_task)
        return m_status = BH_INVALID;
    // After success or failure the status is not BH_INVALID, so another tick updates the same task
    // without initialising it again.
    if (m_status == BH_INVALID)
        m_task->OnInitialize();
    m_status = m_task->Update(dt);
    if (m_status != BH_RUNNING)
        m_task->OnTerminate(m_status);
    return m_status;
}

Behavior& Behavior::operator=(Behavior&& other)
{
    if (this == &other)
        return *this;
    // Must come first: the next assignment overwrites the only owning pointer to the old task.
    Terminate();
    m_task = other.m_task;
    m_node = other.m_node;
    m_blackboard = other.m_blackboard;
    m_status = other.m_status;
    // Otherwise both runners would delete the same task.
    other.ResetToNull();
    return *this;
}

void Behavior::Terminate()
{
    // A task ended from outside gets no OnTerminate: clean-up on every exit lives in its destructor
    m_status = BH_INVALID;
    delete m_task;
    m_task = nullptr;
}

void Behavior::Teardown()
{
    DeleteTask();
}

void Behavior::ResetToNull()
{
    // The blackboard pointer stays, so a later Setup still passes it to the new task.
    m_task = nullptr;
    m_node = nullptr;
    m_status = BH_INVALID;
}
} // namespace BT
