#pragma once
// No relative rotation between the two bodies. Solved on the constraint-solver task.

#include "FractylPhysics/Joint.h"

namespace Fractyl
{
class FixedAngleJoint : public Joint
{
public:
    FixedAngleJoint(RigidBody* a, RigidBody* b);
    void BuildJacobians(float dt) override;
};
} // namespace Fractyl
