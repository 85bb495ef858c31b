#pragma once
// Assembles one behaviour tree from the flat call sequence of a tree script.

#include "Core/CoreAPI.h"

#include <deque>

namespace BT
{
class Node;

// Links nodes into a tree: a non-leaf stays open until its End, and every node added meanwhile
// becomes a child of the innermost open node. It only links the nodes it is given, except that a
// tree it has to drop (nothing else can reach it) is destroyed in place. Main thread only.
class CORE_API BTBuilder
{
public:
    BTBuilder() = default;
    BTBuilder(const BTBuilder&) = delete;
    BTBuilder& operator=(const BTBuilder&) = delete;

    /// Adds the node under the innermost open node, or as the root when none is open; a non-leaf
    /// stays open. A null node is reported and ignored.
    BTBuilder& AddNode(Node* node, bool leafNode);
    /// Closes the innermost open node.
    BTBuilder& End();
    /// Hands out the root and forgets it. Nodes still open are reported and closed, so that the
    /// next tree cannot be grafted onto them.
    Node* GetRoot();
    /// True when no node is open.
    bool IsEmpty() const { return m_internalNodes.empty(); }
    /// Destroys the unfinished tree, if any, and forgets everything.
    void Reset();

private:
    /// Null before the first node and after GetRoot.
    Node* m_root = nullptr;
    /// Open non-leaf nodes, outermost first.
    std::deque<Node*> m_internalNodes;
};
} // namespace BT
