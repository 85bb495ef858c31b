#include "FractylPhysics/DynamicTree.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/Shape.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace Fractyl
{
namespace
{
/// Slab test; a zero direction component misses unless the origin lies in that slab.
bool RayHitsBox(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& inverse,
                const AABB& box, float& tmin, float& tmax)
{
    const glm::vec3 min = box.Min(), max = box.Max();
    tmin = -FLT_MAX;
    tmax = FLT_MAX;
    for (int i = 0; i < 3; ++i)
    {
        if (direction[i] != 0.0f)
        {
            float t1 = (min[i] - origin[i]) * inverse[i];
            float t2 = (max[i] - origin[i]) * inverse[i];
            if (t1 > t2)
                std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
        }
        else if (origin[i] < min[i] || origin[i] > max[i])
            return false;
        if (tmin > tmax)
            return false;
    }
    return true;
}

AABB Fattened(const AABB& box)
{
    // Volume and area stay those of the box given; only the extents grow.
    AABB fat = box;
    fat.halfExtents *= DynamicTree::kFatFactor;
    return fat;
}
} // namespace

DynamicTree::DynamicTree() : capacity(kInitialCapacity), nodes(kInitialCapacity)
{
    for (std::int32_t i = 0; i < capacity; ++i)
        nodes[i].next = i + 1 < capacity ? i + 1 : -1;
    freeList = 0;
    stack.reserve(256);
    m_pairStack.reserve(256);
}

std::int32_t DynamicTree::AllocateNode()
{
    if (freeList == -1)
    {
        // Every node is in use; double the pool. Indices stay valid, addresses do not.
        const std::int32_t grown = capacity * 2;
        nodes.resize(grown);
        for (std::int32_t i = nodeCount; i < grown; ++i)
        {
            nodes[i].next = i + 1 < grown ? i + 1 : -1;
            nodes[i].height = -1;
        }
        freeList = nodeCount;
        capacity = grown;
    }
    const std::int32_t id = freeList;
    TreeNode& node = nodes[id];
    freeList = node.next;
    node.height = 0;
    node.parent = -1;
    node.child1 = -1;
    node.child2 = -1;
    node.collider = nullptr;
    node.next = -1;
    ++nodeCount;
    return id;
}

void DynamicTree::FreeNode(std::int32_t id)
{
    TreeNode& node = nodes[id];
    node.height = -1;
    node.collider = nullptr;
    node.next = freeList;
    freeList = id;
    --nodeCount;
}

std::int32_t DynamicTree::CreateProxy(const AABB& box, Collider* collider)
{
    const std::int32_t id = AllocateNode();
    nodes[id].box = Fattened(box);
    nodes[id].collider = collider;
    nodes[id].height = 0;
    InsertLeaf(id);
    return id;
}

void DynamicTree::DestroyProxy(std::int32_t proxyId)
{
    if (!IsProxy(proxyId))
        return;
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

bool DynamicTree::MoveProxy(std::int32_t proxyId, const AABB& box)
{
    if (!IsProxy(proxyId) || nodes[proxyId].box.Contains(box))
        return false;
    RemoveLeaf(proxyId);
    nodes[proxyId].box = Fattened(box);
    InsertLeaf(proxyId);
    return true;
}

void DynamicTree::InsertLeaf(std::int32_t leaf)
{
    if (root == -1)
    {
        root = leaf;
        nodes[leaf].parent = -1;
        return;
    }

    // Find the sibling: descend towards the child whose box grows least; ties go to child2.
    const AABB leafBox = nodes[leaf].box;
    std::int32_t index = root;
    while (!nodes[index].IsLeaf())
    {
        const TreeNode& node = nodes[index];
        const AABB& box1 = nodes[node.child1].box;
        const AABB& box2 = nodes[node.child2].box;
        const float cost1 = AABB::UnionVolume(leafBox, box1) - box1.volume;
        const float cost2 = AABB::UnionVolume(leafBox, box2) - box2.volume;
        index = cost2 > cost1 ? node.child1 : node.child2;
    }
    const std::int32_t sibling = index;

    // A new parent takes the sibling's place.
    const std::int32_t oldParent = nodes[sibling].parent;
    const std::int32_t newParent = AllocateNode();
    TreeNode& parent = nodes[newParent];
    parent.parent = oldParent;
    parent.child1 = sibling;
    parent.child2 = leaf;
    parent.box = AABB::Union(leafBox, nodes[sibling].box);
    parent.height = nodes[sibling].height + 1;
    if (oldParent == -1)
        root = newParent;
    else if (nodes[oldParent].child1 == sibling)
        nodes[oldParent].child1 = newParent;
    else
        nodes[oldParent].child2 = newParent;
    nodes[sibling].parent = newParent;
    nodes[leaf].parent = newParent;

    Refit(newParent);
}

void DynamicTree::RemoveLeaf(std::int32_t leaf)
{
    if (leaf == root)
    {
        root = -1;
        return;
    }
    const std::int32_t parent = nodes[leaf].parent;
    const std::int32_t grandParent = nodes[parent].parent;
    const std::int32_t sibling = nodes[parent].child1 == leaf ? nodes[parent].child2 : nodes[parent].child1;
    if (grandParent == -1)
    {
        root = sibling;
        nodes[sibling].parent = -1;
    }
    else
    {
        if (nodes[grandParent].child1 == parent)
            nodes[grandParent].child1 = sibling;
        else
            nodes[grandParent].child2 = sibling;
        nodes[sibling].parent = grandParent;
    }
    FreeNode(parent);
    if (grandParent != -1)
        Refit(grandParent);
}

void DynamicTree::UpdateFromChildren(std::int32_t id)
{
    TreeNode& node = nodes[id];
    node.height = 1 + std::max(nodes[node.child1].height, nodes[node.child2].height);
    node.box = AABB::Union(nodes[node.child1].box, nodes[node.child2].box);
}

void DynamicTree::Refit(std::int32_t id)
{
    // The first node is new in its slot or has a new child, so its parent always needs a new
    // union. Above it a node needs work only when the child it was reached from changed its box
    // or its height, or a rotation rebuilt it. Every node is balanced before an operation and
    // its path is the only one that changes, so where a node comes out as it was, everything
    // above it is as it was too, and the walk ends.
    bool first = true;
    bool childChanged = true;
    while (id != -1)
    {
        const std::int32_t balanced = Balance(id);
        TreeNode& node = nodes[balanced];
        const std::int32_t heightBefore = node.height;
        node.height = 1 + std::max(nodes[node.child1].height, nodes[node.child2].height);
        if (balanced != id)
            childChanged = true; // Balance has just made both boxes
        else if (childChanged)
        {
            const AABB before = node.box;
            node.box = AABB::Union(nodes[node.child1].box, nodes[node.child2].box);
            childChanged = first || !node.box.SameBits(before) || node.height != heightBefore;
        }
        else if (node.height != heightBefore)
            childChanged = true;
        else
            return;
        first = false;
        id = node.parent;
    }
}

std::int32_t DynamicTree::Balance(std::int32_t iA)
{
    TreeNode& a = nodes[iA];
    if (a.IsLeaf() || a.height < 2)
        return iA;
    const std::int32_t iB = a.child1, iC = a.child2;
    const std::int32_t balance = nodes[iB].height - nodes[iC].height;
    if (balance >= -1 && balance <= 1)
        return iA;

    // The higher child rises into A's place; A goes under it.
    const bool bRises = balance > 1;
    const std::int32_t iUp = bRises ? iB : iC;
    TreeNode& up = nodes[iUp];
    const std::int32_t formerParent = a.parent;
    up.parent = formerParent;
    a.parent = iUp;
    if (formerParent == -1)
        root = iUp;
    else if (nodes[formerParent].child1 == iA)
        nodes[formerParent].child1 = iUp;
    else
        nodes[formerParent].child2 = iUp;

    const std::int32_t i1 = up.child1, i2 = up.child2;
    const bool firstHigher = nodes[i1].height > nodes[i2].height;
    const std::int32_t higher = firstHigher ? i1 : i2;
    const std::int32_t lower = firstHigher ? i2 : i1;
    if (bRises)
    {
        // B keeps its higher child in child1 and takes A as child2; A takes the lower as child1.
        up.child1 = higher;
        up.child2 = iA;
        a.child1 = lower;
    }
    else
    {
        // Mirrored: C takes A as child1 and keeps its higher child in child2.
        up.child1 = iA;
        up.child2 = higher;
        a.child2 = lower;
    }
    nodes[lower].parent = iA;
    UpdateFromChildren(iA);
    UpdateFromChildren(iUp);
    return iUp;
}

void DynamicTree::QueryPairs(std::int32_t proxyId, std::vector<ColliderPair>& pairs)
{
    if (!IsProxy(proxyId))
        return;
    Collider* const self = nodes[proxyId].collider;
    ForEachOverlap(proxyId,
                   [&](std::int32_t id)
                   {
                       Collider* other = nodes[id].collider;
                       pairs.push_back(id < proxyId ? ColliderPair{other, self} : ColliderPair{self, other});
                   });
}

void DynamicTree::FindPairs(std::vector<std::uint64_t>& keys) const
{
    keys.clear();
    if (root == -1)
        return;
    // Every subtree against itself and its two halves against each other: each pair of leaves
    // meets once, below the node where their paths part, and only through boxes that overlap.
    m_pairStack.clear();
    m_pairStack.emplace_back(root, root);
    while (!m_pairStack.empty())
    {
        const auto [a, b] = m_pairStack.back();
        m_pairStack.pop_back();
        const TreeNode& na = nodes[a];
        const TreeNode& nb = nodes[b];
        if (a == b)
        {
            if (!na.IsLeaf())
            {
                m_pairStack.emplace_back(na.child1, na.child2);
                m_pairStack.emplace_back(na.child2, na.child2);
                m_pairStack.emplace_back(na.child1, na.child1);
            }
            continue;
        }
        if (!na.box.Overlaps(nb.box))
            continue;
        if (na.IsLeaf() && nb.IsLeaf())
        {
            // Two static colliders never pair.
            if (!na.collider->isStatic || !nb.collider->isStatic)
                keys.push_back(PairKey(a, b));
            continue;
        }
        // Open the higher of the two (the internal one against a leaf).
        if (nb.IsLeaf() || (!na.IsLeaf() && na.height >= nb.height))
        {
            m_pairStack.emplace_back(na.child2, b);
            m_pairStack.emplace_back(na.child1, b);
        }
        else
        {
            m_pairStack.emplace_back(a, nb.child2);
            m_pairStack.emplace_back(a, nb.child1);
        }
    }
}

Collider* DynamicTree::RayCast(const glm::vec3& origin, const glm::vec3& direction)
{
    if (root == -1)
        return nullptr;
    glm::vec3 inverse(0.0f);
    for (int i = 0; i < 3; ++i)
        if (direction[i] != 0.0f)
            inverse[i] = 1.0f / direction[i];

    Collider* best = nullptr;
    float bestT = FLT_MAX;
    Walk(
        [&](std::int32_t, const TreeNode& node)
        {
            float tmin = 0.0f, tmax = 0.0f;
            if (!node.IsLeaf())
            {
                // child1 is searched first.
                if (RayHitsBox(origin, direction, inverse, node.box, tmin, tmax))
                {
                    stack.push_back(node.child2);
                    stack.push_back(node.child1);
                }
                return;
            }
            Collider* collider = node.collider;
            if (collider->shape)
                collider->aabb = collider->shape->ComputeAABB(collider);
            // A box that holds the origin (tmin < 0) is not reported.
            if (RayHitsBox(origin, direction, inverse, collider->aabb, tmin, tmax) && tmin >= 0.0f &&
                tmin < bestT)
            {
                best = collider;
                bestT = tmin;
            }
        });
    return best;
}

void DynamicTree::DebugDraw() const
{
    FtDebugDrawer* drawer = FtDebugDrawer::Current();
    if (!drawer || root == -1)
        return;
    const glm::vec3 internalColour(0.5f, 1.0f, 0.5f), leafColour(1.0f);
    // Pre-order, child1 before child2.
    Walk(
        [&](std::int32_t, const TreeNode& node)
        {
            drawer->AddBox(node.box, node.IsLeaf() ? leafColour : internalColour);
            if (!node.IsLeaf())
            {
                stack.push_back(node.child2);
                stack.push_back(node.child1);
            }
        });
}
} // namespace Fractyl
