#include "FractylPhysics/DynamicTreeBroadPhase.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/Shape.h"

#include <algorithm>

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
    // Keys sort as (smaller proxy id, larger), which puts the smaller id's collider first.
    m_tree.FindPairs(m_keys);
    std::sort(m_keys.begin(), m_keys.end());
    m_pairs.clear();
    for (const std::uint64_t key : m_keys)
        m_pairs.push_back({m_tree.Node(static_cast<std::int32_t>(key >> 32)).collider,
                           m_tree.Node(static_cast<std::int32_t>(key & 0xFFFFFFFFu)).collider});
    return m_pairs;
}

void DynamicTreeBroadPhase::DebugDraw()
{
    m_tree.DebugDraw();
}
