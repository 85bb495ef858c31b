#pragma once
// What the four joint kinds share: rows that target zero relative velocity, unbounded impulses,
// and staying in the solver from step to step without a collision test touching them. Built
// and solved on the constraint-solver task; created by the caller between updates.

#include "FractylPhysics/IConstraint.h"

#include "FractylPhysics/IFtPhysics.h"

#include <glm/vec3.hpp>

namespace Fractyl
{
class Joint : public IConstraint
{
public:
    Joint(RigidBody* a, RigidBody* b, FtJointType type);
    /// Marks the joint touched, so the next solve activates it again.
    void PostSolve() override;

protected:
    /// Unbounded rows whose right-hand side cancels the current relative velocity; then the
    /// effective masses.
    void FinishRows();
    /// World anchor of a side: the side's collider world matrix applied to the local anchor.
    static glm::vec3 WorldAnchor(const RigidBody* body, const glm::vec3& local);
};
} // namespace Fractyl
