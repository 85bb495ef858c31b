#pragma once
// Base of every velocity constraint between two rigid bodies (contacts and joints): the rows,
// bounds and impulses, and the solver work common to all kinds. Built and solved on the
// constraint-solver task; created on the collision-detection task or between updates.

#include "FractylPhysics/ConstraintEdge.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

class ConstraintSolver;
class RigidBody;

/// One Jacobian row for one body.
struct Row6
{
    glm::vec3 linear{0.0f};
    glm::vec3 angular{0.0f};
};

class IConstraint
{
public:
    IConstraint(RigidBody* a, RigidBody* b);
    virtual ~IConstraint();
    IConstraint(const IConstraint&) = delete;
    IConstraint& operator=(const IConstraint&) = delete;

    virtual void BuildJacobians(float dt);
    virtual void ApplyImpulses(float dt);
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

    /// The solver the constructor appends constraints to: the world's.
    static ConstraintSolver* s_solver;

    IConstraint* prev = nullptr;
    IConstraint* next = nullptr;
    ConstraintEdge edgeA;
    ConstraintEdge edgeB;
    std::vector<float> lo;
    std::vector<float> hi;
    std::vector<float> delta; ///< impulse change of each row in the latest pass
    std::vector<float> rhs;
    std::vector<float> lambda; ///< accumulated impulse of each row
    std::vector<float> effMass;
    std::vector<Row6> jacobianA;
    std::vector<Row6> jacobianB;
    std::vector<Row6> minvJtA;
    std::vector<Row6> minvJtB;
    RigidBody* bodyA;
    RigidBody* bodyB;
    int32_t kind = -1; ///< 0 for a contact, non-zero for joints
    bool pending = false;
    bool touched = false;
    bool visited = false;

protected:
    /// Sizes lambda and delta to the kind's largest row count, all 0.
    void SizeImpulses(size_t rows);
    /// Clears the rows of the step before a kind refills them.
    void ClearRows();
    /// Appends one row for direction u through the lever arms rA and rB.
    void AddRow(const glm::vec3& u, const glm::vec3& rA, const glm::vec3& rB);
    /// Appends one purely angular row about d.
    void AddAngularRow(const glm::vec3& d);
    /// M^-1 J^T and 1 / (J M^-1 J^T) of every row; a row no impulse can move gets 0.
    void ComputeEffectiveMasses();
    /// J.v of row i from the bodies' current velocities, split by body.
    float VelocityA(size_t i) const;
    float VelocityB(size_t i) const;
    /// The stored impulses into the bodies' accumulators.
    void WarmStartAccumulators();
};
