#include "FractylPhysics/RevoluteJoint.h"

#include "FractylPhysics/ContactPoint.h"

#include <glm/geometric.hpp>

namespace Fractyl
{
RevoluteJoint::RevoluteJoint(RigidBody* a, RigidBody* b) : Joint(a, b, e_revoluteJoint) {}

void RevoluteJoint::SetAxis(const glm::vec3& a)
{
    // A zero axis has no direction: all three stay zero and the rows move nothing.
    const float length = glm::length(a);
    if (!(length > 0.0f))
    {
        axis = axisU = axisV = glm::vec3(0.0f);
        return;
    }
    axis = a / length;
    glm::vec3 unused;
    TangentBasis(axis, axisU, unused);
    axisV = glm::cross(axis, axisU);
}

void RevoluteJoint::BuildJacobians(float)
{
    BeginRows();
    AddAngularRow(axisU);
    AddAngularRow(axisV);
    FinishRows();
}
} // namespace Fractyl
