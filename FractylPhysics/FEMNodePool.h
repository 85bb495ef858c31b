#pragma once
// Every node of the pooled finite-element bodies, named by index for life (150 at first, doubling
// when full); nodes freed by fracture are handed out again first. Owned by the finite-element
// manager; not thread-safe.

#include "FractylPhysics/FEMNode.h"
#include "FractylPhysics/IndexPool.h"

namespace Fractyl
{
class FEMNodePool : public IndexPool<FEMNode>
{
public:
    static constexpr std::int32_t kInitialCapacity = 150;

    FEMNodePool() : IndexPool(kInitialCapacity) {}
    /// Returns a node in use to the free list, contents untouched: whoever frees a node that held
    /// elements or matrix rows resets it first.
    void Free(std::int32_t index) { Release(index); }
};
} // namespace Fractyl
