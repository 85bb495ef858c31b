/*
 * Gives the rows a joint kind has added unlimited impulse in both directions and a target
 * velocity. FinishRows works on the first rowCount rows, so BuildJacobians calls it after the last
 * row is added.
 */
#include "FractylPhysics/Joint.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/RigidBody.h"

#include <cfloat>
#include <glm/mat4x4.hpp>

namespace Fractyl
{
Joint::Joint(RigidBody* a, RigidBody* b, FtJointType type) : IConstraint(a, b)
{
    SetKind(type);
}

void Joint::PostSolve()
{
    pending = true;
    touched = true;
}

void Joint::FinishRows()
{
    ComputeEffectiveMasses();
    SolverRow* rows = Rows();
    for (std::uint32_t i = 0; i < rowCount; ++i)
    {
        rows[i].lo = -FLT_MAX;
        rows[i].hi = FLT_MAX;
        // If the two sides' velocity terms are 2 and -0.5, rhs is -1.5, the change that brings
        // their sum to zero.
        rows[i].rhs = -(VelocityA(rows[i]) + VelocityB(rows[i]));
    }
}

glm::vec3 Joint::WorldAnchor(const RigidBody* body, const glm::vec3& local)
{
    const Collider* collider = body->collider;
    if (!collider)
        return body->position + local;
    // The w of 1 lets the matrix's translation apply, giving a point and not a direction.
    return glm::vec3(collider->world * glm::vec4(local, 1.0f));
}
} // namespace Fractyl
