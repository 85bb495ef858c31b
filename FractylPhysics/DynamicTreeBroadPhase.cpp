#include "FractylPhysics/DynamicTreeBroadPhase.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/Shape.h"

#include <algorithm>

namespace Fractyl
{
DynamicTreeBroadPhase::DynamicTreeBroadPhase()
{
    m_pairs.reserve(256);
    m_keys.reserve(256);
}

void DynamicTreeBroadPhase::AddCollider(Collider* collider)
{
    collider->aabb = collider->shape->ComputeAABB(collider);
    collider->proxyId = m_tree.CreateProxy(collider->aabb, collider);
    m_colliders.push_back(collider);
    MarkChanged(collider->proxyId);
}

void DynamicTreeBroadPhase::RemoveCollider(Collider* collider)
{
    if (collider->proxyId != -1)
    {
        m_tree.DestroyProxy(collider->proxyId);
        MarkChanged(collider->proxyId);
    }
    collider->proxyId = -1;
    std::erase(m_colliders, collider);
}

void DynamicTreeBroadPhase::Update(float)
{
    for (Collider* collider : m_colliders)
    {
        // A shape taken away after joining leaves the collider where it was.
        if (collider->isStatic || !collider->shape)
            continue;
        collider->aabb = collider->shape->ComputeAABB(collider);
        if (m_tree.MoveProxy(collider->proxyId, collider->aabb))
            MarkChanged(collider->proxyId);
    }
}

void DynamicTreeBroadPhase::MarkChanged(std::int32_t proxyId)
{
    if (static_cast<std::size_t>(proxyId) >= m_isChanged.size())
        m_isChanged.resize(std::max<std::size_t>(proxyId + 1, 2 * m_isChanged.size()), false);
    if (!m_isChanged[proxyId])
    {
        m_isChanged[proxyId] = true;
        m_changed.push_back(proxyId);
    }
}

const std::vector<ColliderPair>& DynamicTreeBroadPhase::ComputePairs()
{
    // A pair depends on the fat boxes of its two leaves only, and those change only when a leaf
    // is created, re-inserted or destroyed. So the pairs of unchanged leaves carry over, and only
    // the changed leaves look for theirs: the pairs are the same as from a full search. When
    // most leaves changed, one traversal of the tree against itself is cheaper.
    if (4 * m_changed.size() > m_colliders.size())
        m_tree.FindPairs(m_keys);
    else
        UpdateKeys();
    for (const std::int32_t id : m_changed)
        m_isChanged[id] = false;
    m_changed.clear();

    // Keys sort as (smaller proxy id, larger), which puts the smaller id's collider first.
    std::sort(m_keys.begin(), m_keys.end());
    m_pairs.clear();
    for (const std::uint64_t key : m_keys)
        m_pairs.push_back({m_tree.Node(static_cast<std::int32_t>(key >> 32)).collider,
                           m_tree.Node(static_cast<std::int32_t>(key & 0xFFFFFFFFu)).collider});
    return m_pairs;
}

void DynamicTreeBroadPhase::UpdateKeys()
{
    std::erase_if(m_keys,
                  [&](std::uint64_t key)
                  {
                      return m_isChanged[static_cast<std::int32_t>(key >> 32)] ||
                             m_isChanged[static_cast<std::int32_t>(key & 0xFFFFFFFFu)];
                  });
    for (const std::int32_t id : m_changed)
    {
        if (!m_tree.IsProxy(id))
            continue;
        const bool isStatic = m_tree.Node(id).collider->isStatic;
        m_tree.ForEachOverlap(id,
                              [&](std::int32_t other)
                              {
                                  // A pair of two changed leaves is found by both; the smaller id keeps it.
                                  if (m_isChanged[other] && other < id)
                                      return;
                                  if (!isStatic || !m_tree.Node(other).collider->isStatic)
                                      m_keys.push_back(DynamicTree::PairKey(id, other));
                              });
    }
}

void DynamicTreeBroadPhase::DebugDraw()
{
    m_tree.DebugDraw();
}
} // namespace Fractyl
