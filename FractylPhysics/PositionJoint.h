#pragma once
// Ball socket: the two anchors move together (no relative velocity at the anchors). Solved on
// the constraint-solver task.

#include "FractylPhysics/Joint.h"

namespace Fractyl
{
class PositionJoint : public Joint
{
public:
    PositionJoint(RigidBody* a, RigidBody* b);
    void BuildJacobians(float dt) override;
    void DebugDraw() override;

    glm::vec3 anchorA{0.0f}; ///< in body A's collider frame
    glm::vec3 anchorB{0.0f}; ///< in body B's collider frame
};
} // namespace Fractyl
