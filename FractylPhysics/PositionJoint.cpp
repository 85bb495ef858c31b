/*
 * Ties two anchors together with three linear rows, one per world axis, so their relative velocity
 * is cancelled in every direction.
 */
#include "FractylPhysics/PositionJoint.h"

#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/RigidBody.h"

namespace Fractyl
{
PositionJoint::PositionJoint(RigidBody* a, RigidBody* b) : Joint(a, b, e_positionJoint) {}

void PositionJoint::BuildJacobians(float)
{
    BeginRows();
    // Lever arm in world axes from the body's position to its anchor: a body at (1, 0, 0) with its
    // anchor at (1, 2, 0) gives (0, 2, 0). It is recomputed on each build because the anchor
    // follows the collider's pose.
    const glm::vec3 rA = WorldAnchor(bodyA, anchorA) - bodyA->position;
    const glm::vec3 rB = WorldAnchor(bodyB, anchorB) - bodyB->position;
    for (int axis = 0; axis < 3; ++axis)
    {
        glm::vec3 e(0.0f);
        e[axis] = 1.0f;
        AddRow(e, rA, rB);
    }
    FinishRows();
}

void PositionJoint::DebugDraw()
{
    if (FtDebugDrawer* drawer = FtDebugDrawer::Current())
    {
        drawer->points.push_back({WorldAnchor(bodyA, anchorA), glm::vec3(0.5f, 1.0f, 0.0f)});
        drawer->points.push_back({WorldAnchor(bodyB, anchorB), glm::vec3(0.5f, 1.0f, 0.0f)});
    }
}
} // namespace Fractyl
