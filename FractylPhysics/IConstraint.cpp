/*
 * Sets up and solves the rows of one constraint between two bodies. Rows are begun, appended and
 * given effective masses first; a warm start then loads their impulses into the bodies'
 * velocityChange, solver passes refine both, and ApplyImpulses hands the result to the bodies and
 * saves it in lambda. Bodies share velocityChange among their constraints, so every pass must
 * finish before the first ApplyImpulses clears it.
 */
#include "FractylPhysics/IConstraint.h"

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/RigidBody.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace Fractyl
{
using glm::vec3;

ConstraintSolver* IConstraint::s_solver = nullptr;

// Both bodies must be non-null. They receive the addresses of edges inside this object, so it has
// to stay in place until the destructor takes the edges out.
IConstraint::IConstraint(RigidBody* a, RigidBody* b) : bodyA(a), bodyB(b)
{
    edgeA.constraint = this;
    edgeA.other = b;
    edgeA.owner = a;
    edgeB.constraint = this;
    edgeB.other = a;
    edgeB.owner = b;
    a->AddEdge(&edgeA);
    b->AddEdge(&edgeB);
}

IConstraint::~IConstraint()
{
    if (edgeA.owner)
        edgeA.owner->RemoveEdge(&edgeA);
    if (edgeB.owner)
        edgeB.owner->RemoveEdge(&edgeB);
}

void IConstraint::SetKind(int32_t k)
{
    kind = edgeA.kind = edgeB.kind = k;
}

void IConstraint::BuildJacobians(float) {}
void IConstraint::DebugDraw() {}
void IConstraint::Update(float) {}
void IConstraint::PostSolve() {}
void IConstraint::WarmStart() {}

SolverRow* IConstraint::Rows() const
{
    return s_solver->RowsFrom(firstRow);
}

// Later loops index rowCount rows from firstRow, so no other constraint may append until this one
// has all its rows.
void IConstraint::BeginRows()
{
    firstRow = s_solver->RowEnd();
    rowCount = 0;
}

// J.v is u . (velocity of B at rB - velocity of A at rA): with u = (1,0,0), A moving at 2 along x
// and B at rest, it is -2. A positive impulse pushes B along u and A against it. The starting
// impulse is taken by position, the third row getting lambda[2], so rows need the same order each
// step and must not exceed kMaxRows.
SolverRow& IConstraint::AddRow(const vec3& u, const vec3& rA, const vec3& rB)
{
    SolverRow& row = s_solver->AppendRow();
    row.jacobianA = Row6{-u, -glm::cross(rA, u)};
    row.jacobianB = Row6{u, glm::cross(rB, u)};
    row.lambda = lambda[rowCount++];
    return row;
}

SolverRow& IConstraint::AddAngularRow(const vec3& d)
{
    SolverRow& row = s_solver->AppendRow();
    row.jacobianA = Row6{vec3(0.0f), -d};
    row.jacobianB = Row6{vec3(0.0f), d};
    row.lambda = lambda[rowCount++];
    return row;
}

BodyMass IConstraint::MassA() const
{
    return BodyMass{bodyA->inverseMass, bodyA->worldInverseInertia};
}

BodyMass IConstraint::MassB() const
{
    return BodyMass{bodyB->inverseMass, bodyB->worldInverseInertia};
}

void IConstraint::ComputeEffectiveMasses()
{
    SolverRow* rows = Rows();
    const BodyMass massA = MassA(), massB = MassB();
    for (std::uint32_t i = 0; i < rowCount; ++i)
    {
        SolverRow& row = rows[i];
        const Row6& ja = row.jacobianA;
        const Row6& jb = row.jacobianB;
        const Row6 ma = MinvJt(ja, massA);
        const Row6 mb = MinvJt(jb, massB);

        // A row that no impulse can move (two static bodies, a row without direction) gets no
        // effective mass, so it never applies an impulse or turns a velocity into a non-number.
        const float k = RowDot(ja, ma.linear, ma.angular) + RowDot(jb, mb.linear, mb.angular);
        // Inverse masses 1 and 3 with a unit direction and no lever arms give k = 4 and an
        // effective mass of 0.25. A k as tiny as 1e-40 passes the test but its inverse overflows
        // to infinity, which the next line turns into 0.
        const float inverse = k > 0.0f ? 1.0f / k : 0.0f;
        row.effMass = std::isfinite(inverse) ? inverse : 0.0f;
    }
}

float IConstraint::VelocityA(const SolverRow& row) const
{
    return RowDot(row.jacobianA, bodyA->linearVelocity, bodyA->angularVelocity);
}

float IConstraint::VelocityB(const SolverRow& row) const
{
    return RowDot(row.jacobianB, bodyB->linearVelocity, bodyB->angularVelocity);
}

// Adds the whole starting impulse once, because SolveRow later adds only the change from
// row.lambda.
void IConstraint::WarmStartAccumulators()
{
    const bool moveA = !bodyA->IsStatic();
    const bool moveB = !bodyB->IsStatic();
    const BodyMass massA = MassA(), massB = MassB();
    const SolverRow* rows = Rows();
    for (std::uint32_t i = 0; i < rowCount; ++i)
    {
        const SolverRow& row = rows[i];
        if (moveA)
        {
            const Row6 m = MinvJt(row.jacobianA, massA);
            bodyA->velocityChange.linear += m.linear * row.lambda;
            bodyA->velocityChange.angular += m.angular * row.lambda;
        }
        if (moveB)
        {
            const Row6 m = MinvJt(row.jacobianB, massB);
            bodyB->velocityChange.linear += m.linear * row.lambda;
            bodyB->velocityChange.angular += m.angular * row.lambda;
        }
    }
}

void IConstraint::SolveIteration(float)
{
    SolverRow* rows = Rows();
    const BodyMass massA = MassA(), massB = MassB();
    // Each row sees the velocity changes left by the rows before it.
    for (std::uint32_t i = 0; i < rowCount; ++i)
        SolveRow(rows[i], bodyA->velocityChange, bodyB->velocityChange, bodyA->IsStatic() ? nullptr : &massA,
                 bodyB->IsStatic() ? nullptr : &massB);
}

void IConstraint::ApplyImpulses(float)
{
    const SolverRow* rows = Rows();
    for (std::uint32_t i = 0; i < rowCount; ++i)
    {
        const SolverRow& row = rows[i];
        bodyA->ApplyLinearImpulse(row.jacobianA.linear * row.lambda);
        bodyA->ApplyAngularImpulse(row.jacobianA.angular * row.lambda);
        bodyB->ApplyLinearImpulse(row.jacobianB.linear * row.lambda);
        bodyB->ApplyAngularImpulse(row.jacobianB.angular * row.lambda);
        lambda[i] = row.lambda;
    }
    // Clearing here loses nothing for constraints applied later, since they read their rows'
    // lambda.
    bodyA->velocityChange = VelocityChange{};
    bodyB->velocityChange = VelocityChange{};
}

void IConstraint::Activate()
{
    if (!pending || !touched)
        return;
    s_solver->MoveToActive(this);
    pending = false;
    WarmStart();
}

void IConstraint::Deactivate()
{
    s_solver->MoveToPending(this);
    pending = true;
    touched = false;
    // Runs before the row count and impulses are cleared, so an override can still read them.
    // Zeroed impulses make a later activation start from nothing.
    PostSolve();
    rowCount = 0;
    lambda.fill(0.0f);
}
} // namespace Fractyl
