#pragma once
// No relative velocity along the line between two anchors; keeps whatever separation the
// anchors have. Solved on the constraint-solver task.

#include "FractylPhysics/Joint.h"

namespace Fractyl
{
class DistanceJoint : public Joint
{
public:
    DistanceJoint(RigidBody* a, RigidBody* b);
    void BuildJacobians(float dt) override;
    void DebugDraw() override;

    glm::vec3 anchorA{0.0f}; ///< in body A's collider frame
    glm::vec3 anchorB{0.0f}; ///< in body B's collider frame
    float distance = 0.0f;   ///< only scales the row
};
} // namespace Fractyl
