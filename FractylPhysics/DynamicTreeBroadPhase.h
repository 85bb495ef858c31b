#pragma once
// The world's broad phase over a dynamic AABB tree. Pairs come out ordered by proxy id, so a run
// gives the same pairs in the same order every time. Same threading rule as IBroadPhase.

#include "FractylPhysics/DynamicTree.h"
#include "FractylPhysics/IBroadPhase.h"

#include <cstdint>
#include <vector>

namespace Fractyl
{
class DynamicTreeBroadPhase : public IBroadPhase
{
public:
    DynamicTreeBroadPhase();

    /// The collider's box from its shape, a proxy for it, and a place at the end of the list.
    void AddCollider(Collider* collider) override;
    void RemoveCollider(Collider* collider) override;
    void Update(float step) override;
    const std::vector<ColliderPair>& ComputePairs() override;
    void DebugDraw() override;

    Collider* RayCast(const glm::vec3& origin, const glm::vec3& direction)
    {
        return m_tree.RayCast(origin, direction);
    }
    const DynamicTree& Tree() const { return m_tree; }
    const std::vector<Collider*>& Colliders() const { return m_colliders; }

private:
    /// The leaf's pairs are to be found again at the next ComputePairs.
    void MarkChanged(std::int32_t proxyId);
    /// Last step's keys without those of changed leaves, and the changed leaves' new ones.
    void UpdateKeys();

    DynamicTree m_tree;
    std::vector<ColliderPair> m_pairs;   ///< rebuilt by every ComputePairs, capacity kept
    std::vector<std::uint64_t> m_keys;   ///< the pairs as packed proxy ids, kept for the next step
    std::vector<std::int32_t> m_changed; ///< leaves created, re-inserted or destroyed since then
    std::vector<bool> m_isChanged;       ///< by proxy id
    std::vector<Collider*> m_colliders;  ///< in insertion order, not owned
};
} // namespace Fractyl
