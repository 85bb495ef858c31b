/*
 * Removes relative rotation with three angular rows, one for each unit axis (1,0,0), (0,1,0) and
 * (0,0,1); the time step is unused.
 */
#include "FractylPhysics/FixedAngleJoint.h"

namespace Fractyl
{
FixedAngleJoint::FixedAngleJoint(RigidBody* a, RigidBody* b) : Joint(a, b, e_fixedAngleJoint) {}

void FixedAngleJoint::BuildJacobians(float)
{
    BeginRows();
    for (int axis = 0; axis < 3; ++axis)
    {
        glm::vec3 e(0.0f);
        e[axis] = 1.0f;
        AddAngularRow(e);
    }
    FinishRows();
}
} // namespace Fractyl
