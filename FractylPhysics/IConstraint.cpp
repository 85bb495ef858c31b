#include "FractylPhysics/IConstraint.h"

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

using glm::dot;
using glm::vec3;

ConstraintSolver* IConstraint::s_solver = nullptr;

namespace
{
float Dot(const Row6& j, const vec3& linear, const vec3& angular)
{
    return dot(j.linear, linear) + dot(j.angular, angular);
}
} // namespace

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
    if (s_solver)
        s_solver->AppendActive(this);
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

void IConstraint::SizeImpulses(size_t rows)
{
    lambda.assign(rows, 0.0f);
    delta.assign(rows, 0.0f);
    for (auto* v : {&lo, &hi, &rhs, &effMass})
        v->reserve(rows);
    for (auto* v : {&jacobianA, &jacobianB, &minvJtA, &minvJtB})
        v->reserve(rows);
}

void IConstraint::ClearRows()
{
    for (auto* v : {&lo, &hi, &rhs, &effMass})
        v->clear();
    for (auto* v : {&jacobianA, &jacobianB, &minvJtA, &minvJtB})
        v->clear();
}

void IConstraint::AddRow(const vec3& u, const vec3& rA, const vec3& rB)
{
    jacobianA.push_back(Row6{-u, -glm::cross(rA, u)});
    jacobianB.push_back(Row6{u, glm::cross(rB, u)});
}

void IConstraint::AddAngularRow(const vec3& d)
{
    jacobianA.push_back(Row6{vec3(0.0f), -d});
    jacobianB.push_back(Row6{vec3(0.0f), d});
}

void IConstraint::ComputeEffectiveMasses()
{
    minvJtA.clear();
    minvJtB.clear();
    effMass.clear();
    for (size_t i = 0; i < jacobianA.size(); ++i)
    {
        const Row6& ja = jacobianA[i];
        const Row6& jb = jacobianB[i];
        const Row6 ma{ja.linear * bodyA->inverseMass, bodyA->worldInverseInertia * ja.angular};
        const Row6 mb{jb.linear * bodyB->inverseMass, bodyB->worldInverseInertia * jb.angular};
        minvJtA.push_back(ma);
        minvJtB.push_back(mb);

        // A row that no impulse can move (two static bodies, a row without direction) gets no
        // effective mass, so it never applies an impulse or turns a velocity into a non-number.
        const float k = Dot(ja, ma.linear, ma.angular) + Dot(jb, mb.linear, mb.angular);
        const float inverse = k > 0.0f ? 1.0f / k : 0.0f;
        effMass.push_back(std::isfinite(inverse) ? inverse : 0.0f);
    }
}

float IConstraint::VelocityA(size_t i) const
{
    return Dot(jacobianA[i], bodyA->linearVelocity, bodyA->angularVelocity);
}

float IConstraint::VelocityB(size_t i) const
{
    return Dot(jacobianB[i], bodyB->linearVelocity, bodyB->angularVelocity);
}

void IConstraint::WarmStartAccumulators()
{
    const bool moveA = !bodyA->IsStatic();
    const bool moveB = !bodyB->IsStatic();
    for (size_t i = 0; i < jacobianA.size(); ++i)
    {
        if (moveA)
        {
            bodyA->linearChange += minvJtA[i].linear * lambda[i];
            bodyA->angularChange += minvJtA[i].angular * lambda[i];
        }
        if (moveB)
        {
            bodyB->linearChange += minvJtB[i].linear * lambda[i];
            bodyB->angularChange += minvJtB[i].angular * lambda[i];
        }
    }
}

void IConstraint::SolveIteration(float)
{
    RigidBody& a = *bodyA;
    RigidBody& b = *bodyB;
    const bool moveA = !a.IsStatic();
    const bool moveB = !b.IsStatic();
    for (size_t i = 0; i < jacobianA.size(); ++i)
    {
        const float jv = Dot(jacobianA[i], a.linearChange, a.angularChange) +
                         Dot(jacobianB[i], b.linearChange, b.angularChange);
        float next = lambda[i] + effMass[i] * (rhs[i] - jv);
        next = std::min(next, hi[i]);
        next = std::max(next, lo[i]);
        delta[i] = next - lambda[i];
        lambda[i] = next;
        if (moveA)
        {
            a.linearChange += minvJtA[i].linear * delta[i];
            a.angularChange += minvJtA[i].angular * delta[i];
        }
        if (moveB)
        {
            b.linearChange += minvJtB[i].linear * delta[i];
            b.angularChange += minvJtB[i].angular * delta[i];
        }
    }
}

void IConstraint::ApplyImpulses(float)
{
    for (size_t i = 0; i < jacobianA.size(); ++i)
    {
        bodyA->ApplyLinearImpulse(jacobianA[i].linear * lambda[i]);
        bodyA->ApplyAngularImpulse(jacobianA[i].angular * lambda[i]);
        bodyB->ApplyLinearImpulse(jacobianB[i].linear * lambda[i]);
        bodyB->ApplyAngularImpulse(jacobianB[i].angular * lambda[i]);
        bodyA->linearChange = bodyA->angularChange = vec3(0.0f);
        bodyB->linearChange = bodyB->angularChange = vec3(0.0f);
    }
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
    PostSolve();
    ClearRows();
    std::fill(lambda.begin(), lambda.end(), 0.0f);
    std::fill(delta.begin(), delta.end(), 0.0f);
}
