#include "FractylPhysics/ConstraintSolver.h"

#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/FtTimers.h"
#include "FractylPhysics/IConstraint.h"
#include "FractylPhysics/RigidBody.h"
#include "FractylPhysics/RigidBodyContact.h"

namespace Fractyl
{
ConstraintIsland::ConstraintIsland()
{
    bodies.reserve(10);
    constraints.reserve(15);
}

ConstraintSolver::ConstraintSolver()
    : m_contactPool(std::make_unique<BlockPool>(sizeof(RigidBodyContact), 256))
{
    m_islands.reserve(15);
    m_stack.reserve(100);
    m_rows.reserve(256);
    m_builtRows.reserve(256);
    IConstraint::s_solver = this;
}

ConstraintSolver::~ConstraintSolver()
{
    for (List* list : {&m_active, &m_pending})
    {
        while (IConstraint* c = list->head)
        {
            Unlink(*list, c);
            delete c;
        }
    }
    if (IConstraint::s_solver == this)
        IConstraint::s_solver = nullptr;
}

void ConstraintSolver::Append(List& list, IConstraint* c)
{
    c->prev = list.tail;
    c->next = nullptr;
    if (list.tail)
        list.tail->next = c;
    else
        list.head = c;
    list.tail = c;
    ++list.count;
}

void ConstraintSolver::Unlink(List& list, IConstraint* c)
{
    if (c->prev)
        c->prev->next = c->next;
    else
        list.head = c->next;
    if (c->next)
        c->next->prev = c->prev;
    else
        list.tail = c->prev;
    c->prev = c->next = nullptr;
    --list.count;
}

void ConstraintSolver::AppendActive(IConstraint* c)
{
    Append(m_active, c);
}

void ConstraintSolver::MoveToActive(IConstraint* c)
{
    Unlink(m_pending, c);
    Append(m_active, c);
}

void ConstraintSolver::MoveToPending(IConstraint* c)
{
    Unlink(m_active, c);
    Append(m_pending, c);
}

void ConstraintSolver::RemoveConstraintsOf(RigidBody* body)
{
    // Deleting a constraint unlinks its edge from this body, so the list shrinks each round.
    while (ConstraintEdge* edge = body->edges.first)
    {
        IConstraint* c = edge->constraint;
        Unlink(c->pending ? m_pending : m_active, c);
        delete c;
    }
}

void ConstraintSolver::Solve(float dt)
{
    FtTimers::CnstrntStart.Start();
    // The active list holds the constraints made since the last solve; the touched pending ones
    // follow them there, each building its rows as it comes. The rows and the warm starts come
    // in the order of the active list, as if all were activated first and built after.
    m_rows.clear();
    for (IConstraint* c = m_active.head; c; c = c->next)
        c->BuildJacobians(dt);
    for (IConstraint* c = m_pending.head; c;)
    {
        IConstraint* next = c->next;
        c->Activate();
        if (!c->pending)
            c->BuildJacobians(dt);
        else
        {
            // Contacts no test touched in this step die here; their destructors leave their bodies.
            Unlink(m_pending, c);
            delete c;
        }
        c = next;
    }
    FtTimers::CnstrntStart.End();

    FtTimers::Islanding.Start();
    BuildIslands();
    GatherRows();
    FtTimers::Islanding.End();

    FtTimers::CnstntSolve.Start();
    SolveIslands();
    FtTimers::CnstntSolve.End();

    FtTimers::CstrntFinish.Start();
    // Deactivating touches only the constraint itself, so each can go right after its impulses.
    for (IConstraint* c = m_active.head; c;)
    {
        IConstraint* next = c->next;
        c->ApplyImpulses(dt);
        c->Deactivate();
        c = next;
    }
    FtTimers::CstrntFinish.End();
}

void ConstraintSolver::GatherRows()
{
    AssignSlots();
    ScheduleWaves();

    // The rows in wave order, so the passes read them front to back.
    m_builtRows.swap(m_rows);
    m_rows.clear();
    m_islandConstraints.clear();
    auto take = [&](IConstraint* c)
    {
        const std::uint32_t first = RowEnd();
        m_rows.insert(m_rows.end(), m_builtRows.begin() + c->firstRow,
                      m_builtRows.begin() + c->firstRow + c->RowCount());
        c->firstRow = first;
    };
    for (const Scheduled& s : m_waveOrder)
    {
        take(s.constraint);
        m_islandConstraints.push_back({s.constraint->firstRow, s.constraint->RowCount(), s.slotA, s.slotB});
    }
    // A constraint in no island (between two static bodies) is never iterated, but its rows
    // still reach ApplyImpulses. There rarely is one, so the list is walked only then.
    if (m_waveOrder.size() != static_cast<size_t>(m_active.count))
        for (IConstraint* c = m_active.head; c; c = c->next)
            if (!c->visited)
                take(c);
}

void ConstraintSolver::AssignSlots()
{
    // Slot 0 is the change of every static body: none, and never written.
    m_slots.assign(1, VelocityChange{});
    m_slotMasses.assign(1, BodyMass{});
    for (size_t i = 0; i < m_islandCount; ++i)
        for (RigidBody* b : m_islands[i].bodies)
            if (!b->isStatic)
            {
                b->solverSlot = static_cast<std::uint32_t>(m_slots.size());
                m_slots.push_back(b->velocityChange);
                m_slotMasses.push_back({b->inverseMass, b->worldInverseInertia});
            }
}

void ConstraintSolver::ScheduleWaves()
{
    // A constraint goes one wave after the last constraint before it (in island order) that moves
    // one of its bodies. The constraints of a wave move no body in common, so they can be solved
    // in any order, even side by side, while every body still sees its constraints in island
    // order: the passes give the same bits as one constraint after the other.
    m_nextWave.assign(m_slots.size(), 0);
    m_waveEnds.clear();
    m_scheduled.clear();
    auto slot = [](const RigidBody* body) { return body->isStatic ? 0u : body->solverSlot; };
    for (size_t i = 0; i < m_islandCount; ++i)
        for (IConstraint* c : m_islands[i].constraints)
        {
            const std::uint32_t a = slot(c->bodyA), b = slot(c->bodyB);
            const std::uint32_t wave = std::max(a ? m_nextWave[a] : 0u, b ? m_nextWave[b] : 0u);
            m_nextWave[a] = m_nextWave[b] = wave + 1;
            if (wave == m_waveEnds.size())
                m_waveEnds.push_back(0);
            ++m_waveEnds[wave];
            m_scheduled.push_back({c, wave, a, b});
        }

    // Counted into wave order, each wave keeping island order.
    std::uint32_t end = 0;
    for (std::uint32_t& waveEnd : m_waveEnds)
        waveEnd = end += waveEnd;
    m_waveOrder.resize(m_scheduled.size());
    m_nextWave.assign(m_waveEnds.size(), 0); // now where each wave's next constraint goes
    for (size_t w = 1; w < m_waveEnds.size(); ++w)
        m_nextWave[w] = m_waveEnds[w - 1];
    for (const Scheduled& s : m_scheduled)
        m_waveOrder[m_nextWave[s.wave]++] = s;
}

namespace
{
/// The rows of N constraints of one wave side by side: each body's updates come in the same
/// order, and the processor overlaps the N chains of arithmetic.
template <int N, class Constraint>
void SolveSideBySide(const Constraint* c, SolverRow* rows, VelocityChange* slots, const BodyMass* masses)
{
    // The bodies' changes and masses are worked with in copies, which stay out of reach of the
    // rows' stores; a constraint with one body on both sides works in place.
    VelocityChange a[N], b[N];
    BodyMass massA[N], massB[N];
    std::uint32_t most = 0;
    for (int k = 0; k < N; ++k)
    {
        if (c[k].slotA == c[k].slotB && c[k].slotA != 0)
        {
            for (int m = 0; m < N; ++m)
                for (std::uint32_t i = 0; i < c[m].rowCount; ++i)
                    SolveRow(rows[c[m].firstRow + i], slots[c[m].slotA], slots[c[m].slotB],
                             c[m].slotA ? &masses[c[m].slotA] : nullptr,
                             c[m].slotB ? &masses[c[m].slotB] : nullptr);
            return;
        }
        a[k] = slots[c[k].slotA];
        b[k] = slots[c[k].slotB];
        massA[k] = masses[c[k].slotA];
        massB[k] = masses[c[k].slotB];
        most = std::max(most, c[k].rowCount);
    }
    for (std::uint32_t i = 0; i < most; ++i)
        for (int k = 0; k < N; ++k)
            if (i < c[k].rowCount)
                SolveRow(rows[c[k].firstRow + i], a[k], b[k], c[k].slotA ? &massA[k] : nullptr,
                         c[k].slotB ? &massB[k] : nullptr);
    for (int k = 0; k < N; ++k)
    {
        if (c[k].slotA != 0)
            slots[c[k].slotA] = a[k];
        if (c[k].slotB != 0)
            slots[c[k].slotB] = b[k];
    }
}
} // namespace

void ConstraintSolver::SolveIslands()
{
    SolverRow* rows = m_rows.data();
    VelocityChange* slots = m_slots.data();
    const BodyMass* masses = m_slotMasses.data();
    const IslandConstraint* constraints = m_islandConstraints.data();
    for (int32_t pass = 0; pass < iterations; ++pass)
    {
        std::uint32_t k = 0;
        for (const std::uint32_t end : m_waveEnds)
        {
            for (; k + 4 <= end; k += 4)
                SolveSideBySide<4>(constraints + k, rows, slots, masses);
            switch (end - k)
            {
            case 3:
                SolveSideBySide<3>(constraints + k, rows, slots, masses);
                break;
            case 2:
                SolveSideBySide<2>(constraints + k, rows, slots, masses);
                break;
            case 1:
                SolveSideBySide<1>(constraints + k, rows, slots, masses);
                break;
            default:
                break;
            }
            k = end;
        }
    }

    for (size_t i = 0; i < m_islandCount; ++i)
    {
        ConstraintIsland& island = m_islands[i];
        for (RigidBody* b : island.bodies)
            b->islandVisited = false;
        for (IConstraint* c : island.constraints)
            c->visited = false;
    }
}

ConstraintIsland& ConstraintSolver::NewIsland()
{
    if (m_islandCount == m_islands.size())
        m_islands.emplace_back();
    ConstraintIsland& island = m_islands[m_islandCount++];
    island.bodies.clear();
    island.constraints.clear();
    return island;
}

void ConstraintSolver::BuildIslands()
{
    m_islandCount = 0;
    const int32_t size = m_active.count + 10;
    if (size > 0)
        m_stack.resize(static_cast<size_t>(size));

    auto seed = [&](RigidBody* body)
    {
        if (!body->islandVisited && !body->IsStatic())
            Grow(NewIsland(), body);
    };
    // The world's bodies first, then the fracture fragments.
    if (FtPhysics* world = FtPhysics::Current())
        for (const IntrusiveList<RigidBody>* list : {&world->bodies, &world->fragmentBodies})
            for (RigidBody* body = list->first; body; body = body->next)
                seed(body);
}

void ConstraintSolver::Grow(ConstraintIsland& island, RigidBody* first)
{
    size_t top = 0;
    m_stack[top++] = first;
    first->islandVisited = true;
    while (top > 0)
    {
        RigidBody* b = m_stack[--top];
        island.bodies.push_back(b);
        if (b->IsStatic())
            continue;
        for (ConstraintEdge* e = b->edges.first; e; e = e->next)
        {
            IConstraint* c = e->constraint;
            if (c->visited)
                continue;
            island.constraints.push_back(c);
            c->visited = true;
            if (!e->other->islandVisited)
            {
                // Each push follows a first visit of an active constraint, so the stack
                // sized to the active count plus the seed cannot overflow.
                if (top == m_stack.size())
                    m_stack.push_back(nullptr);
                m_stack[top++] = e->other;
                e->other->islandVisited = true;
            }
        }
    }
    // A static body (the ground) may belong to several islands.
    for (RigidBody* b : island.bodies)
        if (b->IsStatic())
            b->islandVisited = false;
}
} // namespace Fractyl
