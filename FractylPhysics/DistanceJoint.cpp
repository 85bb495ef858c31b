/*
 * Each step, turns two body-fixed anchors into one solver row along the line joining them, and on
 * request marks both anchors for the debug drawer.
 */
#include "FractylPhysics/DistanceJoint.h"

#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/RigidBody.h"

#include <glm/geometric.hpp>

namespace Fractyl
{
DistanceJoint::DistanceJoint(RigidBody* a, RigidBody* b) : Joint(a, b, e_distanceJoint) {}

void DistanceJoint::BuildJacobians(float)
{
    BeginRows();
    const glm::vec3 wA = WorldAnchor(bodyA, anchorA);
    const glm::vec3 wB = WorldAnchor(bodyB, anchorB);
    // Coincident anchors leave the row without a direction: a zero row, which moves nothing.
    const glm::vec3 gap = wB - wA;
    const float length = glm::length(gap);
    // A gap of (0, 3, 4) has length 5, so distance 2 gives (0, 1.2, 1.6); distance 0 gives a zero
    // row too.
    const glm::vec3 u = length > 0.0f ? distance * gap / length : glm::vec3(0.0f);
    // The lever arms start at each body's position, not at its collider frame's origin.
    AddRow(u, wA - bodyA->position, wB - bodyB->position);
    FinishRows();
}

void DistanceJoint::DebugDraw()
{
    if (FtDebugDrawer* drawer = FtDebugDrawer::Current())
    {
        drawer->points.push_back({WorldAnchor(bodyA, anchorA), glm::vec3(0.54f, 0.16f, 0.88f)});
        drawer->points.push_back({WorldAnchor(bodyB, anchorB), glm::vec3(0.54f, 0.16f, 0.88f)});
    }
}
} // namespace Fractyl
