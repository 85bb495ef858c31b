#pragma once
// Keeps one box per collider and lists the pairs whose boxes overlap, once per step. Runs on the
// thread of collision detection, or the caller's thread between steps.

#include "FractylPhysics/DynamicTree.h"

#include <vector>

namespace Fractyl
{
class Collider;

class IBroadPhase
{
public:
    virtual ~IBroadPhase() = default;
    virtual void AddCollider(Collider* collider) = 0;
    virtual void RemoveCollider(Collider* collider) = 0;
    /// Refreshes the boxes of the moving colliders; the step is not used.
    virtual void Update(float step) = 0;
    /// The pairs of this step, valid until the next call.
    virtual const std::vector<ColliderPair>& ComputePairs() = 0;
    virtual void DebugDraw() = 0;
};
} // namespace Fractyl
