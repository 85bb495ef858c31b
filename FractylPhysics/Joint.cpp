#include "FractylPhysics/Joint.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/RigidBody.h"

#include <cfloat>
#include <glm/mat4x4.hpp>

Joint::Joint(RigidBody* a, RigidBody* b, FtJointType type, size_t rows) : IConstraint(a, b)
{
    SetKind(type);
    SizeImpulses(rows);
}

void Joint::PostSolve()
{
    pending = true;
    touched = true;
}

void Joint::FinishRows()
{
    ComputeEffectiveMasses();
    for (size_t i = 0; i < jacobianA.size(); ++i)
    {
        lo.push_back(-FLT_MAX);
        hi.push_back(FLT_MAX);
        rhs.push_back(-(VelocityA(i) + VelocityB(i)));
    }
}

glm::vec3 Joint::WorldAnchor(const RigidBody* body, const glm::vec3& local)
{
    const Collider* collider = body->collider;
    if (!collider)
        return body->position + local;
    return glm::vec3(collider->world * glm::vec4(local, 1.0f));
}
