/*
 * Takes an agent's tree from lookup through ticks to release, with one pooled blackboard serving
 * the behaviour until Release frees it.
 */
#include "Core/TreeAgents.h"

#include "Base/AssertHandler.h"
#include "Core/BTManager.h"
#include "Core/Entity.h"
#include "Game/LeafAccess.h"

BT::Node* TreeAgents::FindTree(const std::string& name, const Entity& agent)
{
    BT::Node* root = BTManager::GetInstance() ? BTManager::Get().GetBTNode(name) : nullptr;
    // The insert succeeds once per name, so ten agents naming the same missing tree give one
    // report.
    if (!root && m_reported.insert(name).second)
        Base::ReportProblem(m_routineName + ": " + agent.m_name + " names no behaviour tree \"" + name +
                            "\"; agents with that name stay idle.");
    return root;
}

Blackboard* TreeAgents::TakeBlackboard(Routine& routine)
{
    Blackboard* blackboard = m_pool.Construct();
    blackboard->routine = &routine;
    return blackboard;
}

void TreeAgents::Start(BT::Behavior& behavior, Blackboard* blackboard, BT::Node& root)
{
    behavior.SetBlackboard(blackboard);
    behavior.Setup(root);
}

BT::Status TreeAgents::Tick(BT::Behavior& behavior, BT::Node& root, float dt)
{
    const BT::Status status = behavior.Tick(dt);
    // The status was taken before this new setup, so the caller still sees how the run ended.
    if (status != BT::BH_RUNNING)
        behavior.Setup(root);
    return status;
}

void TreeAgents::Release(BT::Behavior& behavior, Blackboard* blackboard)
{
    // Comes first, while the blackboard the behaviour was given still exists.
    behavior.Terminate();
    if (!blackboard)
        return;
    if (blackboard->scanObj)
        Leaf::Destroy(blackboard->scanObj->GetId());
    blackboard->~Blackboard();
    m_pool.Free(blackboard);
}
