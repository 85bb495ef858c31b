#pragma once
// Base of every velocity constraint between two rigid bodies (contacts and joints): the rows,
// bounds and impulses, and the solver work common to all kinds. Built and solved on the
// constraint-solver task; created on the collision-detection task or between updates.

#include "FractylPhysics/ConstraintEdge.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace Fractyl
{
class ConstraintSolver;
class RigidBody;

/// One Jacobian row for one body.
struct Row6
{
    glm::vec3 linear{0.0f};
    glm::vec3 angular{0.0f};
};

/// One row of a constraint for the step: what the solver's passes read and the impulse they
/// accumulate. The solver keeps the step's rows of every constraint in one array; M^-1 J^T is
/// not kept but made again from the bodies' masses where it is needed, which gives the same bits
/// and leaves less to read in every pass.
struct SolverRow
{
    Row6 jacobianA;
    Row6 jacobianB;
    float effMass = 0.0f; ///< 1 / (J M^-1 J^T), 0 for a row no impulse can move
    float rhs = 0.0f;     ///< target velocity term
    float lo = 0.0f;      ///< bounds of the accumulated impulse
    float hi = 0.0f;
    float lambda = 0.0f; ///< accumulated impulse
};

/// What turns an impulse on a body into a change of its velocity.
struct BodyMass
{
    float inverseMass = 0.0f;
    glm::mat3 inverseInertia{0.0f}; ///< in world space
};

/// M^-1 J^T of one body's part of a row: linear part x inverse mass, angular part x world
/// inverse inertia.
inline Row6 MinvJt(const Row6& j, const BodyMass& mass)
{
    return Row6{j.linear * mass.inverseMass, mass.inverseInertia * j.angular};
}

/// A body's velocity change collected by the solver's passes over the rows.
struct VelocityChange
{
    glm::vec3 linear{0.0f};
    glm::vec3 angular{0.0f};
};

/// J . (linear, angular) of one body's part of a row.
inline float RowDot(const Row6& j, const glm::vec3& linear, const glm::vec3& angular)
{
    return glm::dot(j.linear, linear) + glm::dot(j.angular, angular);
}

/// One projected Gauss-Seidel update of a row: the impulse that cancels the row's error on the two
/// bodies' accumulated changes, clamped to the bounds, its change added to the moving bodies
/// (those given a mass; a static body's change stays none).
inline void SolveRow(SolverRow& row, VelocityChange& a, VelocityChange& b, const BodyMass* massA,
                     const BodyMass* massB)
{
    const float jv = RowDot(row.jacobianA, a.linear, a.angular) + RowDot(row.jacobianB, b.linear, b.angular);
    float next = row.lambda + row.effMass * (row.rhs - jv);
    next = std::min(next, row.hi);
    next = std::max(next, row.lo);
    const float delta = next - row.lambda;
    row.lambda = next;
    if (massA)
    {
        const Row6 m = MinvJt(row.jacobianA, *massA);
        a.linear += m.linear * delta;
        a.angular += m.angular * delta;
    }
    if (massB)
    {
        const Row6 m = MinvJt(row.jacobianB, *massB);
        b.linear += m.linear * delta;
        b.angular += m.angular * delta;
    }
}

class IConstraint
{
public:
    /// The most rows a constraint has: four contact points of three rows each.
    static constexpr std::uint32_t kMaxRows = 12;

    IConstraint(RigidBody* a, RigidBody* b);
    virtual ~IConstraint();
    IConstraint(const IConstraint&) = delete;
    IConstraint& operator=(const IConstraint&) = delete;

    /// Appends this step's rows to the solver's row array.
    virtual void BuildJacobians(float dt);
    /// The accumulated impulses of the rows to the bodies, then the rows' impulses into lambda.
    virtual void ApplyImpulses(float dt);
    /// One projected Gauss-Seidel pass over the rows, on the bodies' accumulators.
    virtual void SolveIteration(float dt);
    /// Back to the active list, warm-started, when pending and touched again.
    virtual void Activate();
    /// To the pending list, untouched, with the step's rows dropped.
    virtual void Deactivate();
    virtual void DebugDraw();
    virtual void Update(float dt);
    virtual void PostSolve();
    virtual void WarmStart();

    /// Sets the kind here and in both edges, so bodies can tell contacts from joints.
    void SetKind(int32_t k);
    /// This step's rows, in the solver's row array.
    SolverRow* Rows() const;
    std::uint32_t RowCount() const { return rowCount; }

    /// The solver the constructor appends constraints to: the world's.
    static ConstraintSolver* s_solver;

    IConstraint* prev = nullptr;
    IConstraint* next = nullptr;
    ConstraintEdge edgeA;
    ConstraintEdge edgeB;
    std::array<float, kMaxRows> lambda{}; ///< accumulated impulse of each row, kept between its steps
    std::uint32_t firstRow = 0;           ///< of this step's rows in the solver's row array
    std::uint32_t rowCount = 0;
    RigidBody* bodyA;
    RigidBody* bodyB;
    int32_t kind = -1; ///< 0 for a contact, non-zero for joints
    bool pending = false;
    bool touched = false;
    bool visited = false;

protected:
    /// Starts this step's rows at the end of the solver's row array.
    void BeginRows();
    /// Appends one row for direction u through the lever arms rA and rB.
    SolverRow& AddRow(const glm::vec3& u, const glm::vec3& rA, const glm::vec3& rB);
    /// Appends one purely angular row about d.
    SolverRow& AddAngularRow(const glm::vec3& d);
    /// M^-1 J^T and 1 / (J M^-1 J^T) of every row; a row no impulse can move gets 0.
    void ComputeEffectiveMasses();
    /// The masses the rows work with.
    BodyMass MassA() const;
    BodyMass MassB() const;
    /// J.v of a row from the bodies' current velocities, split by body.
    float VelocityA(const SolverRow& row) const;
    float VelocityB(const SolverRow& row) const;
    /// The rows' impulses, as loaded by WarmStart, into the bodies' accumulators.
    void WarmStartAccumulators();
};
} // namespace Fractyl
