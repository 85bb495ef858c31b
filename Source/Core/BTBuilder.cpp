#include "Core/BTBuilder.h"

#include "Base/AssertHandler.h"
#include "Core/BehaviorTree.h"

namespace BT
{
BTBuilder& BTBuilder::AddNode(Node* node, bool leafNode)
{
    ASSERT_AT(node != nullptr, "node != nullptr", __FILE__, __LINE__);
    if (!node)
        return *this;

    if (!m_internalNodes.empty())
        m_internalNodes.back()->AddChild(node);
    else
    {
        ASSERT_AT(!leafNode && m_root == nullptr, "!leafNode && m_root == nullptr", __FILE__, __LINE__);
        // The earlier root was never handed out, so it is dropped whole
        if (m_root != node)
            DestroyInPlace(m_root);
        m_root = node;
    }
    if (!leafNode)
        m_internalNodes.push_back(node);
    return *this;
}

BTBuilder& BTBuilder::End()
{
    ASSERT_AT(!m_internalNodes.empty(), "!m_internalNodes.empty()", __FILE__, __LINE__);
    if (!m_internalNodes.empty())
        m_internalNodes.pop_back();
    return *this;
}

Node* BTBuilder::GetRoot()
{
    ASSERT_AT(m_internalNodes.empty(), "m_internalNodes.empty()", __FILE__, __LINE__);
    m_internalNodes.clear();
    Node* root = m_root;
    m_root = nullptr;
    return root;
}

void BTBuilder::Reset()
{
    // Open nodes all hang below the root, so destroying the root ends them too
    DestroyInPlace(m_root);
    m_root = nullptr;
    m_internalNodes.clear();
}
} // namespace BT
