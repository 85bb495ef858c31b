#pragma once
// Relative rotation only about one fixed world axis; no anchor point. Solved on the
// constraint-solver task.

#include "FractylPhysics/Joint.h"

namespace Fractyl
{
class RevoluteJoint : public Joint
{
public:
    RevoluteJoint(RigidBody* a, RigidBody* b);
    /// The axis (any length) and the two directions across it by the tangent basis rule.
    void SetAxis(const glm::vec3& a);
    void BuildJacobians(float dt) override;

    glm::vec3 axis{0.0f};
    glm::vec3 axisU{0.0f};
    glm::vec3 axisV{0.0f};
};
} // namespace Fractyl
