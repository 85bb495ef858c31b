#include "FractylPhysics/DynamicTreeBroadPhase.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/Shape.h"

#include <algorithm>

DynamicTreeBroadPhase::DynamicTreeBroadPhase()
{
    m_pairs.reserve(256);
}

void DynamicTreeBroadPhase::AddCollider(Collider* collider)
{
    collider->aabb = collider->shape->ComputeAABB(collider);
    collider->proxyId = m_tree.CreateProxy(collider->aabb, collider);
    m_colliders.push_back(collider);
}

void DynamicTreeBroadPhase::RemoveCollider(Collider* collider)
{
    if (collider->proxyId != -1)
        m_tree.DestroyProxy(collider->proxyId);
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
        m_tree.MoveProxy(collider->proxyId, collider->aabb);
    }
}

const std::vector<ColliderPair>& DynamicTreeBroadPhase::ComputePairs()
{
    m_pairs.clear();
    for (Collider* collider : m_colliders)
        if (!collider->isStatic)
            m_tree.QueryPairs(collider->proxyId, m_pairs);

    // Both members of a moving pair find it; each pair already lists the smaller proxy id first,
    // so sorting by the two ids puts the copies side by side.
    auto key = [](const ColliderPair& p) { return std::pair(p.first->proxyId, p.second->proxyId); };
    std::sort(m_pairs.begin(), m_pairs.end(),
              [&](const ColliderPair& a, const ColliderPair& b) { return key(a) < key(b); });
    m_pairs.erase(std::unique(m_pairs.begin(), m_pairs.end(),
                              [](const ColliderPair& a, const ColliderPair& b)
                              { return a.first == b.first && a.second == b.second; }),
                  m_pairs.end());
    return m_pairs;
}

void DynamicTreeBroadPhase::DebugDraw()
{
    m_tree.DebugDraw();
}
