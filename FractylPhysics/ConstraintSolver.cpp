#include "FractylPhysics/ConstraintSolver.h"

#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/FtTimers.h"
#include "FractylPhysics/IConstraint.h"
#include "FractylPhysics/RigidBody.h"

ConstraintIsland::ConstraintIsland()
{
    bodies.reserve(10);
    constraints.reserve(15);
}

ConstraintSolver::ConstraintSolver()
{
    m_islands.reserve(15);
    m_stack.reserve(100);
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
    for (IConstraint* c = m_pending.head; c;)
    {
        IConstraint* next = c->next;
        c->Activate();
        c = next;
    }
    for (IConstraint* c = m_active.head; c; c = c->next)
        c->BuildJacobians(dt);
    // Contacts no test touched in this step die here; their destructors leave their bodies.
    while (IConstraint* c = m_pending.head)
    {
        Unlink(m_pending, c);
        delete c;
    }
    FtTimers::CnstrntStart.End();

    FtTimers::Islanding.Start();
    BuildIslands();
    FtTimers::Islanding.End();

    FtTimers::CnstntSolve.Start();
    for (size_t i = 0; i < m_islandCount; ++i)
    {
        ConstraintIsland& island = m_islands[i];
        for (int32_t pass = 0; pass < iterations; ++pass)
            for (IConstraint* c : island.constraints)
                c->SolveIteration(dt);
        for (RigidBody* b : island.bodies)
            b->islandVisited = false;
        for (IConstraint* c : island.constraints)
            c->visited = false;
    }
    FtTimers::CnstntSolve.End();

    FtTimers::CstrntFinish.Start();
    for (IConstraint* c = m_active.head; c; c = c->next)
        c->ApplyImpulses(dt);
    for (IConstraint* c = m_active.head; c;)
    {
        IConstraint* next = c->next;
        c->Deactivate();
        c = next;
    }
    FtTimers::CstrntFinish.End();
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
