#pragma once
// Every tetrahedron of the pooled finite-element bodies, named by index for life (100 at first,
// doubling when full). Elements are never returned. Owned by the finite-element manager; not
// thread-safe.

#include "FractylPhysics/FEMElement.h"
#include "FractylPhysics/IndexPool.h"

namespace Fractyl
{
class FEMElementPool : public IndexPool<FEMElement>
{
public:
    static constexpr std::int32_t kInitialCapacity = 100;

    FEMElementPool() : IndexPool(kInitialCapacity) {}
};
} // namespace Fractyl
