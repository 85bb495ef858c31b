#pragma once
// Owns every contact and joint of the world in two intrusive lists, active and pending, and
// once per step turns the active ones into impulses, island by island. Runs on one thread: the
// constraint-solver task, or the caller's thread in sequential steps.

#include <cstddef>
#include <cstdint>
#include <vector>

class IConstraint;
class RigidBody;

/// Mutually connected moving bodies and the constraints between them, in discovery order.
struct ConstraintIsland
{
    ConstraintIsland();
    std::vector<RigidBody*> bodies;
    std::vector<IConstraint*> constraints;
};

class ConstraintSolver
{
public:
    ConstraintSolver();
    ~ConstraintSolver();
    ConstraintSolver(const ConstraintSolver&) = delete;
    ConstraintSolver& operator=(const ConstraintSolver&) = delete;

    /// One step of solving: activate, build rows, delete the untouched, island, iterate, apply.
    void Solve(float dt);

    void AppendActive(IConstraint* c);
    void MoveToActive(IConstraint* c);
    void MoveToPending(IConstraint* c);
    /// Unlinks and deletes every constraint on the body (its joints die with it).
    void RemoveConstraintsOf(RigidBody* body);

    struct List
    {
        IConstraint* head = nullptr;
        IConstraint* tail = nullptr;
        int32_t count = 0;
    };
    const List& Active() const { return m_active; }
    const List& Pending() const { return m_pending; }
    /// The islands of the latest step; they stay readable until the next step's islanding.
    size_t IslandCount() const { return m_islandCount; }
    const ConstraintIsland& Island(size_t i) const { return m_islands[i]; }

    int32_t iterations = 10;

private:
    void Append(List& list, IConstraint* c);
    void Unlink(List& list, IConstraint* c);
    void BuildIslands();
    void Grow(ConstraintIsland& island, RigidBody* seed);
    ConstraintIsland& NewIsland();

    List m_active;
    List m_pending;
    /// Islands are reused from step to step: the first m_islandCount are this step's.
    std::vector<ConstraintIsland> m_islands;
    size_t m_islandCount = 0;
    std::vector<RigidBody*> m_stack;
};
