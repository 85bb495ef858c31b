#pragma once
// Closed-form test for two spheres (the commonest pair), so it never needs GJK. Keeps no
// state; runs on the collision-detection thread.

#include "FractylPhysics/NarrowPhase.h"

namespace Fractyl
{
class SphereSphereDetection : public NarrowPhase
{
public:
    bool Test(Collider* a, Collider* b, bool noContact) override;
};
} // namespace Fractyl
