#pragma once
// Dynamic bounding-volume tree over fattened collider boxes: insertion by least volume growth,
// rotations that keep it balanced, overlap queries for the pair list and ray casts. Node indices
// (proxy ids) stay valid while the pool grows. One thread at a time: the step's collision
// detection, or the caller's thread between steps.

#include "FractylPhysics/AABB.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Fractyl
{
class Collider;

// One entry of the tree's node pool: a leaf standing for a collider, an internal node with two
// children, or a free node in the free list. Owned and changed by its tree only.
struct TreeNode
{
    AABB box;                     ///< for a leaf, the fattened box of its collider
    std::int32_t height = -1;     ///< 0 for a leaf, -1 for a free node
    std::int32_t child1 = -1;     ///< internal node only
    Collider* collider = nullptr; ///< leaf only
    std::int32_t child2 = -1;     ///< -1 marks a leaf
    std::int32_t parent = -1;     ///< -1 at the root
    std::int32_t next = -1;       ///< next free node while the node is free

    bool IsLeaf() const { return child2 == -1; }
};

// Two colliders whose boxes overlap, as the broad phase hands them to the narrow phase; first has
// the smaller proxy id. Plain data, rebuilt every step.
struct ColliderPair
{
    Collider* first;
    Collider* second;
};

class DynamicTree
{
public:
    /// Fat boxes are this much larger than the boxes given.
    static constexpr float kFatFactor = 1.05f;
    static constexpr std::int32_t kInitialCapacity = 100;

    DynamicTree();
    DynamicTree(const DynamicTree&) = delete;
    DynamicTree& operator=(const DynamicTree&) = delete;

    std::int32_t CreateProxy(const AABB& box, Collider* collider);
    void DestroyProxy(std::int32_t proxyId);
    /// Re-inserts the leaf when box leaves its fat box; true when it did.
    bool MoveProxy(std::int32_t proxyId, const AABB& box);
    /// Appends a pair for every other leaf whose fat box overlaps the leaf's.
    void QueryPairs(std::int32_t proxyId, std::vector<ColliderPair>& pairs);
    /// Calls visit with the id of every other leaf whose fat box overlaps the proxy's.
    template <class Visit> void ForEachOverlap(std::int32_t proxyId, Visit visit) const;
    /// Every pair of leaves whose fat boxes overlap, unless both colliders are static, as PairKey
    /// values in no particular order; one traversal of the tree against itself.
    void FindPairs(std::vector<std::uint64_t>& keys) const;
    /// Two proxy ids packed so that keys sort as (smaller id, larger id).
    static std::uint64_t PairKey(std::int32_t a, std::int32_t b)
    {
        const auto low = static_cast<std::uint32_t>(std::min(a, b));
        const auto high = static_cast<std::uint32_t>(std::max(a, b));
        return static_cast<std::uint64_t>(low) << 32 | high;
    }
    /// The collider whose box the ray enters first at a non-negative parameter, or null. The
    /// direction is not normalised; leaves get their tight boxes refreshed on the way.
    Collider* RayCast(const glm::vec3& origin, const glm::vec3& direction);
    /// Every node's box as lines into the current debug drawer.
    void DebugDraw() const;

    bool Empty() const { return root == -1; }
    /// True when id names a leaf in use; other ids are ignored by the proxy operations.
    bool IsProxy(std::int32_t id) const { return id >= 0 && id < capacity && nodes[id].height == 0; }
    const TreeNode& Node(std::int32_t id) const { return nodes[id]; }
    std::int32_t Root() const { return root; }
    std::int32_t NodeCount() const { return nodeCount; }
    std::int32_t Capacity() const { return capacity; }

private:
    std::int32_t AllocateNode();
    void FreeNode(std::int32_t id);
    void InsertLeaf(std::int32_t leaf);
    void RemoveLeaf(std::int32_t leaf);
    void Refit(std::int32_t id);
    std::int32_t Balance(std::int32_t a);
    void UpdateFromChildren(std::int32_t id);

    std::int32_t root = -1;
    std::int32_t nodeCount = 0;
    std::int32_t capacity = 0;
    std::int32_t freeList = -1;
    std::vector<TreeNode> nodes;
    /// Depth first from the root (which must exist) over the stack below: visit(id, node) pushes
    /// the nodes to see next.
    template <class Visit> void Walk(Visit visit) const;

    /// Traversal stack kept between queries and drawing, so they allocate nothing once it is large
    /// enough; grows when a traversal needs more.
    mutable std::vector<std::int32_t> stack;
    /// The node pairs still to visit while finding pairs, kept like the stack above.
    mutable std::vector<std::pair<std::int32_t, std::int32_t>> m_pairStack;
};

template <class Visit> void DynamicTree::Walk(Visit visit) const
{
    stack.clear();
    stack.push_back(root);
    while (!stack.empty())
    {
        const std::int32_t id = stack.back();
        stack.pop_back();
        visit(id, nodes[id]);
    }
}

template <class Visit> void DynamicTree::ForEachOverlap(std::int32_t proxyId, Visit visit) const
{
    if (root == -1 || !IsProxy(proxyId) || !nodes[root].box.Overlaps(nodes[proxyId].box))
        return;
    // Only nodes whose box overlaps the leaf's are pushed; child2 is visited first.
    const AABB box = nodes[proxyId].box;
    Walk(
        [&](std::int32_t id, const TreeNode& node)
        {
            if (node.IsLeaf())
            {
                if (id != proxyId)
                    visit(id);
                return;
            }
            if (nodes[node.child1].box.Overlaps(box))
                stack.push_back(node.child1);
            if (nodes[node.child2].box.Overlaps(box))
                stack.push_back(node.child2);
        });
}
} // namespace Fractyl
