/*
 * Turns script letters into statuses for scripted leaves and logs what their tasks go through.
 * Update asks the node for the next letter, and each task event is appended to one shared string,
 * which TakeEvents empties for the next comparison.
 */
#include "Tests/Core/BehaviorTreeTestNodes.h"

namespace BTTest
{
std::string& Events()
{
    static std::string events;
    return events;
}

char StatusLetter(BT::Status status)
{
    switch (status)
    {
    case BT::BH_SUCCESS:
        return 'S';
    case BT::BH_FAILURE:
        return 'F';
    case BT::BH_RUNNING:
        return 'R';
    default:
        return 'I';
    }
}

std::string TakeEvents()
{
    std::string events = std::move(Events());
    // A moved-from string has no promised content, so it is emptied explicitly.
    Events().clear();
    if (!events.empty() && events.back() == ' ')
        events.pop_back();
    return events;
}

namespace
{
void Note(const std::string& event)
{
    Events() += event + " ";
}

BT::Status FromLetter(char letter)
{
    switch (letter)
    {
    case 'S':
        return BT::BH_SUCCESS;
    case 'F':
        return BT::BH_FAILURE;
    case 'R':
        return BT::BH_RUNNING;
    default:
        return BT::BH_INVALID;
    }
}
} // namespace

BT::Task* ScriptedNode::Create(Blackboard* blackboard)
{
    return new ScriptedTask(this, blackboard);
}

BT::Status ScriptedNode::Next()
{
    if (m_script.empty())
        return BT::BH_INVALID;
    // With script "RRS" the fourth call has m_calls 3, so at becomes 2 and S repeats.
    const size_t at = m_calls < m_script.size() ? m_calls : m_script.size() - 1;
    ++m_calls;
    return FromLetter(m_script[at]);
}

ScriptedTask::~ScriptedTask()
{
    // Name reads through m_node, so the node must outlive its tasks.
    Note("~" + Name());
}

BT::Status ScriptedTask::Update(float /*dt*/)
{
    const BT::Status status = static_cast<ScriptedNode*>(m_node)->Next();
    Note(Name() + "=" + StatusLetter(status));
    return status;
}

void ScriptedTask::OnInitialize()
{
    Note("+" + Name());
}

void ScriptedTask::OnTerminate(BT::Status /*status*/)
{
    Note("-" + Name());
}

} // namespace BTTest
