#pragma once
// Owns every contact and joint of the world in two intrusive lists, active and pending, and
// once per step turns the active ones into impulses, island by island. Runs on one thread: the
// constraint-solver task, or the caller's thread in sequential steps.

#include "FractylPhysics/BlockPool.h"
#include "FractylPhysics/IConstraint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Fractyl
{
class RigidBody;

// The solver's tuning, in one place. Gravity is the world's.
/// Passes over every island's rows per step.
constexpr std::int32_t kSolverIterations = 10;
/// Penetration that contacts leave alone; push-out starts beyond it.
constexpr float kContactSlop = 0.05f;
/// Velocity of push-out per unit of depth beyond the slop.
constexpr float kPushOutRate = 10.0f;
/// Approach speed up to which a contact does not bounce.
constexpr float kBounceThreshold = 0.5f;
/// Tangential speed, per body, that asks for no friction.
constexpr float kFrictionDeadZone = 0.002f;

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

    /// Takes the new constraint into the active list; it is the solver's from now on.
    template <class Constraint> Constraint* Adopt(std::unique_ptr<Constraint> constraint)
    {
        Constraint* adopted = constraint.release();
        AppendActive(adopted);
        return adopted;
    }
    void AppendActive(IConstraint* c);
    void MoveToActive(IConstraint* c);
    void MoveToPending(IConstraint* c);
    /// Unlinks and deletes every constraint on the body (its joints die with it).
    void RemoveConstraintsOf(RigidBody* body);

    /// Where contacts live: they come and go every few steps.
    BlockPool& ContactPool() { return *m_contactPool; }

    /// The row array of the step: constraints append their rows while they build them.
    SolverRow& AppendRow() { return m_rows.emplace_back(); }
    std::uint32_t RowEnd() const { return static_cast<std::uint32_t>(m_rows.size()); }
    SolverRow* RowsFrom(std::uint32_t first) { return m_rows.data() + first; }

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

    int32_t iterations = kSolverIterations;

private:
    /// A constraint as an island's passes see it: its rows and its bodies' velocity slots (0, which
    /// always holds no change, for a static body).
    struct IslandConstraint
    {
        std::uint32_t firstRow;
        std::uint32_t rowCount;
        std::uint32_t slotA;
        std::uint32_t slotB;
    };

    void Append(List& list, IConstraint* c);
    void Unlink(List& list, IConstraint* c);
    void BuildIslands();
    void Grow(ConstraintIsland& island, RigidBody* seed);
    ConstraintIsland& NewIsland();
    /// Slots, waves, and the rows of the step in wave order.
    void GatherRows();
    /// A slot for every moving body of the islands, holding its change so far.
    void AssignSlots();
    /// The islands' constraints in waves of constraints that move no body in common.
    void ScheduleWaves();
    /// The passes over the waves.
    void SolveIslands();

    std::unique_ptr<BlockPool> m_contactPool; ///< outlives every contact: they die in the destructor's body
    List m_active;
    List m_pending;
    /// Islands are reused from step to step: the first m_islandCount are this step's.
    std::vector<ConstraintIsland> m_islands;
    size_t m_islandCount = 0;
    std::vector<RigidBody*> m_stack;

    std::vector<SolverRow> m_rows;       ///< this step's rows, in island order once gathered
    std::vector<SolverRow> m_builtRows;  ///< the rows as built, in active-list order
    std::vector<VelocityChange> m_slots; ///< the moving bodies' changes while the islands are solved
    std::vector<BodyMass> m_slotMasses;  ///< their masses, by the same slot
    /// A constraint with its wave and its bodies' slots.
    struct Scheduled
    {
        IConstraint* constraint;
        std::uint32_t wave;
        std::uint32_t slotA;
        std::uint32_t slotB;
    };
    std::vector<Scheduled> m_scheduled;                ///< in island order
    std::vector<Scheduled> m_waveOrder;                ///< the same in wave order
    std::vector<std::uint32_t> m_nextWave;             ///< by slot, then by wave while counting
    std::vector<std::uint32_t> m_waveEnds;             ///< where each wave's constraints end
    std::vector<IslandConstraint> m_islandConstraints; ///< in wave order
};
} // namespace Fractyl
