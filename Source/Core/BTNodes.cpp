#include "Core/BTNodes.h"

#include "Core/AnyType.h"
#include "Base/AssertHandler.h"
#include "Core/LuaStateManager.h"

#include <cstdlib>
#include <numeric>
#include <utility>

namespace BT
{
CompositeTask::CompositeTask(Node* node, Blackboard* blackboard)
    : Task(node, blackboard), m_behavior(blackboard)
{
}

void CompositeTask::StartChild(size_t position)
{
    m_current = position;
    if (position < Children().size())
        m_behavior.Setup(Children()[position]);
}

void Sequence::OnInitialize()
{
    StartChild(0);
}

Status CompositeTask::RunInOrder(float dt, Status moveOn)
{
    const size_t count = Children().size();
    if (m_current >= count)
        return moveOn;
    for (;;)
    {
        const Status status = m_behavior.Tick(dt);
        if (status != moveOn)
            return status;
        if (m_current + 1 >= count)
            return moveOn;
        StartChild(m_current + 1);
    }
}

Status Sequence::Update(float dt)
{
    return RunInOrder(dt, BH_SUCCESS);
}

void LoopSequence::OnInitialize()
{
    StartChild(0);
}

Status LoopSequence::Update(float dt)
{
    // Children that all finish at once would loop forever: one pass per frame, then give back.
    const size_t count = Children().size();
    if (count == 0)
        return BH_RUNNING;
    for (size_t ticked = 1;; ++ticked)
    {
        const Status status = m_behavior.Tick(dt);
        if (status != BH_SUCCESS)
            return status;
        StartChild((m_current + 1) % count);
        if (ticked >= count)
            return BH_RUNNING;
    }
}

void Selector::OnInitialize()
{
    StartChild(0);
}

Status Selector::Update(float dt)
{
    return RunInOrder(dt, BH_FAILURE);
}

void ActiveSelector::OnInitialize()
{
    m_behavior.Terminate();
    m_current = Children().size();
}

Status ActiveSelector::Update(float dt)
{
    const std::vector<Node*>& children = Children();
    if (children.empty())
    {
        ASSERT_AT(false, "currState != BH_INVALID", __FILE__, __LINE__);
        return BH_INVALID;
    }

    // Probe every child ranked before the running one with a fresh task; the first that does not
    // fail pre-empts the running child
    const size_t running = m_current;
    Behavior probe(m_blackboard);
    for (size_t i = 0; i < running && i < children.size(); ++i)
    {
        probe.Setup(children[i]);
        const Status status = probe.Tick(dt);
        if (status != BH_FAILURE)
        {
            m_behavior = std::move(probe);
            m_current = i;
            return status;
        }
    }
    probe.Terminate();
    if (running >= children.size())
        return BH_FAILURE;
    return RunInOrder(dt, BH_FAILURE);
}

RandomSelector::RandomSelector(Node* node, Blackboard* blackboard)
    : Task(node, blackboard), m_behavior(blackboard)
{
}

void RandomSelector::CreateNewPermutation()
{
    const unsigned count = static_cast<unsigned>(GetNode()->GetChildren().size());
    m_order.resize(count);
    std::iota(m_order.begin(), m_order.end(), 0u);
    if (count == 0)
        return;

    // The classic shuffle over rand(), then one more swap per position
    for (unsigned i = 1; i < count; ++i)
    {
        const unsigned j = static_cast<unsigned>(std::rand()) % (i + 1);
        if (i != j)
            std::swap(m_order[i], m_order[j]);
    }
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned j = static_cast<unsigned>(std::rand()) % count;
        std::swap(m_order[i], m_order[j]);
    }
}

void RandomSelector::StartChild()
{
    m_currentChild = GetNode()->GetChildren()[m_order[m_index]];
    m_behavior.Setup(m_currentChild);
}

void RandomSelector::OnInitialize()
{
    CreateNewPermutation();
    m_index = 0;
    m_currentChild = nullptr;
    if (!m_order.empty())
        StartChild();
}

Status RandomSelector::Update(float dt)
{
    if (m_index >= m_order.size())
        return BH_FAILURE;
    for (;;)
    {
        const Status status = m_behavior.Tick(dt);
        if (status != BH_FAILURE)
            return status;
        if (++m_index >= m_order.size())
            return BH_FAILURE;
        StartChild();
    }
}

Negate::Negate(Node* node, Blackboard* blackboard)
    : Task(node, blackboard), m_child(static_cast<Decorator*>(node)->GetChild()), m_behavior(blackboard)
{
}

void Negate::OnInitialize()
{
    m_behavior.Setup(m_child);
}

Status Negate::Update(float dt)
{
    switch (m_behavior.Tick(dt))
    {
    case BH_SUCCESS:
        return BH_FAILURE;
    case BH_FAILURE:
        return BH_SUCCESS;
    case BH_RUNNING:
        return BH_RUNNING;
    default:
        return BH_INVALID;
    }
}

RepeatNode::RepeatNode(unsigned count) : m_count(count)
{
    // A count of 0 would count down through every unsigned value before it ends
    ASSERT_AT(count > 0, "count > 0", __FILE__, __LINE__);
    if (m_count == 0)
        m_count = 1;
}

Task* RepeatNode::Create(Blackboard* blackboard)
{
    return new RepeatTask(this, blackboard);
}

RepeatTask::RepeatTask(RepeatNode* node, Blackboard* blackboard)
    : Task(node, blackboard), m_child(node->GetChild()), m_behavior(blackboard), m_remaining(node->m_count)
{
}

void RepeatTask::OnInitialize()
{
    m_behavior.Setup(m_child);
}

Status RepeatTask::Update(float dt)
{
    // Without a child nothing can complete; Setup has reported it
    if (!m_child)
        return BH_INVALID;
    for (;;)
    {
        const Status status = m_behavior.Tick(dt);
        if (status == BH_RUNNING || status == BH_FAILURE)
            return status;
        if (m_remaining <= 1)
            return BH_SUCCESS;
        --m_remaining;
        m_behavior.Setup(m_child);
    }
}

Task* WaitNode::Create(Blackboard* blackboard)
{
    return new WaitTask(this, blackboard);
}

WaitTask::WaitTask(WaitNode* node, Blackboard* blackboard) : Task(node, blackboard), m_remaining(node->m_time)
{
}

Status WaitTask::Update(float dt)
{
    m_remaining -= dt;
    return m_remaining > 0.0f ? BH_RUNNING : BH_SUCCESS;
}

LuaNode::LuaNode(Lua::LuaStateManager* stateManager, const char* functionName)
    : m_stateManager(stateManager), m_functionName(functionName ? functionName : "")
{
}

Task* LuaNode::Create(Blackboard* blackboard)
{
    return new LuaFunctionTask(this, blackboard);
}

LuaFunctionTask::LuaFunctionTask(LuaNode* node, Blackboard* blackboard)
    : Task(node, blackboard), m_luaNode(node), m_luaBlackboard(new LuaBlackboard()),
      m_args(new meta::Arguments(1))
{
    m_luaBlackboard->blackboard = blackboard;
    m_args->Push(meta::Any(m_luaBlackboard));
}

LuaFunctionTask::~LuaFunctionTask()
{
    delete m_args;
    delete m_luaBlackboard;
}

Status LuaFunctionTask::Update(float dt)
{
    m_luaBlackboard->status = BH_INVALID;
    m_luaBlackboard->deltaTime = dt;
    if (m_luaNode->m_stateManager)
        m_luaNode->m_stateManager->CallFunction(m_luaNode->m_functionName.c_str(), *m_args, false);

    // A status the function did not set, or set to no status at all, asks to start over
    Status status = m_luaBlackboard->status;
    if (status != BH_SUCCESS && status != BH_FAILURE && status != BH_RUNNING)
        status = BH_INVALID;
    ASSERT_AT(status != BH_INVALID, "m_luaBlackboard->status != BT::BH_INVALID", __FILE__, __LINE__);
    return status;
}
} // namespace BT
