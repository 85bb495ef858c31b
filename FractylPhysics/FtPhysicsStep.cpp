// The world's step: the fixed-step frame, the phases of one full step, the collision filter,
// joints and threaded stepping.

#include "FractylPhysics/FtPhysics.h"

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/DistanceJoint.h"
#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FixedAngleJoint.h"
#include "FractylPhysics/FtClock.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtTimers.h"
#include "FractylPhysics/IFtSystem.h"
#include "FractylPhysics/PositionJoint.h"
#include "FractylPhysics/RevoluteJoint.h"
#include "FractylPhysics/StepTasks.h"
#include "FractylPhysics/TaskGraph.h"
#include "FractylPhysics/ThreadPool.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Fractyl
{
// Turns a variable frame time into whole steps of timeStep and carries the remainder over. With
// timeStep 1/120 and maxSubSteps 4, a dt of 0.02 runs two steps and leaves about 0.0033 s for the
// next call. With the default cap of one step, the same dt is cut to 1/120, runs one step and
// leaves nothing.
void FtPhysics::Update(float dt)
{
    FtTimers::UpdateTimer.Start();
    const std::uint32_t begin = FtClock::Milliseconds();
    if (debugDrawer)
        debugDrawer->Clear();

    // Stepping needs the parts Init makes.
    if (initialised)
    {
        if (paused)
        {
            // Emptying the accumulator keeps time from before the pause out of the first update
            // after it. A single step ignores dt and advances exactly one timeStep.
            accumulator = 0.0f;
            if (stepOnceRequested)
            {
                stepOnceRequested = false;
                FullStep(timeStep);
            }
        }
        else
        {
            // Time beyond the cap is dropped, so at most maxSubSteps steps run per update.
            accumulator = std::min(accumulator + dt, maxAccumulated);
            while (accumulator >= timeStep)
            {
                FtTimers::FullStep.Start();
                FullStep(timeStep);
                FtTimers::FullStep.End();
                accumulator -= timeStep;
            }
        }
        // Drawing happens once per update, after all its steps, and also while paused, because the
        // drawer was cleared above.
        if (debugDraw)
            DrawDebug();
    }

    totalUpdateTime += static_cast<float>(FtClock::Milliseconds() - begin);
    FtTimers::UpdateTimer.End();
}

// Runs one step of fixed length, on the pool or serially. Serially, the solver runs after forces
// have changed the velocities and contacts have been found, and before positions move, so the
// positions follow the velocities it leaves. Collisions are therefore found at the poses from
// before this step's movement.
void FtPhysics::FullStep(float step)
{
    records.clear();
    if (threaded && threadPool)
    {
        // Each task holds its own copy of the step length, which must be set before the pool
        // starts running them.
        for (const auto& task : tasks)
            task->step = step;
        threadPool->Run();
        return;
    }

    FtTimers::IntVel.Start();
    IntegrateVelocities(step);
    FtTimers::IntVel.End();

    FtTimers::Collisions.Start();
    DetectCollisions(step);
    FtTimers::Collisions.End();

    FtTimers::Constraints.Start();
    solver->Solve(step);
    FtTimers::Constraints.End();

    FtTimers::IntPosn.Start();
    IntegratePositions(step);
    FtTimers::IntPosn.End();

    FtTimers::EntManager.Start();
    UpdateColliderTransforms(step);
    FtTimers::EntManager.End();

    FtTimers::Subsystems.Start();
    for (const auto& system : systems)
        system->Update(step);
    FtTimers::Subsystems.End();
}

// Applies force, torque and gravity to the velocities. Because positions are integrated later from
// these new velocities, the scheme is semi-implicit Euler. A free body with gravityScale 1 gains
// about -0.082 in z velocity per step of 1/120.
void FtPhysics::IntegrateVelocities(float step)
{
    for (RigidBody* body = bodies.first; body; body = body->next)
    {
        if (body->IsStatic())
            continue;
        body->linearAcceleration = body->inverseMass * body->force + body->gravityScale * gravity;
        body->linearVelocity += body->linearAcceleration * step;
        body->angularAcceleration = body->worldInverseInertia * body->torque;
        body->angularVelocity += body->angularAcceleration * step;
        // Forces last for one step: when an update runs several, only the first sees what was
        // applied before it. Static bodies are skipped above and keep theirs.
        body->force = body->torque = glm::vec3(0.0f);
    }
}

bool FtPhysics::PassesFilter(const Collider* a, const Collider* b)
{
    // Both directions must agree. With layer 1 and mask 2 against layer 2 and mask 1 the pair
    // passes; change the second mask to 2 and 1 & 2 is zero, so it is rejected.
    if ((a->collisionLayer & b->collisionMask) == 0 || (b->collisionLayer & a->collisionMask) == 0)
        return false;
    if (a->isFemFragment && b->isFemFragment)
        return false;
    // Two colliders of one body never touch each other; two without a body never pair.
    return a->body != b->body;
}

void FtPhysics::DetectCollisions(float step)
{
    FtTimers::BroadPhase.Start();
    broadPhase.Update(step);
    // The list stays as it is until the next step's broad phase, so it is read in place.
    const std::vector<ColliderPair>& pairs = broadPhase.ComputePairs();
    FtTimers::BroadPhase.End();

    FtTimers::NarrowPhase.Start();
    for (const ColliderPair& pair : pairs)
    {
        Collider* a = pair.first;
        Collider* b = pair.second;
        if (!PassesFilter(a, b))
            continue;
        // The types index the tester table, so values outside it are skipped before the lookup. A
        // null entry means that this combination of shapes is not tested.
        const std::int32_t typeA = a->shape->type;
        const std::int32_t typeB = b->shape->type;
        if (typeA < 0 || typeA >= kShapeTypeCount || typeB < 0 || typeB >= kShapeTypeCount)
            continue;
        if (NarrowPhase* tester = testers[typeA][typeB])
            tester->Test(a, b, false);
    }
    FtTimers::NarrowPhase.End();
}

// Moves the non-static bodies by their current velocities, keeping the old pose in the previous
// fields, and passes the new pose to the collider. Fragment bodies are in another list and are not
// touched.
void FtPhysics::IntegratePositions(float step)
{
    for (RigidBody* body = bodies.first; body; body = body->next)
    {
        if (body->IsStatic())
            continue;
        body->previousPosition = body->position;
        body->previousOrientation = body->orientation;
        body->position += body->linearVelocity * step;

        const glm::vec3& w = body->angularVelocity;
        // The orientation's rate of change is half the angular velocity, as a quaternion with w =
        // 0, times the orientation. From identity, 2 rad/s about z gives a spin of (0, 0, 0, 1) in
        // w, x, y, z order.
        body->spin = 0.5f * (glm::quat(0.0f, w.x, w.y, w.z) * body->orientation);
        glm::quat q = body->orientation + body->spin * step;
        const float length = glm::length(q);
        // The linear step lengthens the quaternion: a spin of (0, 0, 0, 1) over 0.01 s gives (1,
        // 0, 0, 0.01), of length about 1.00005. Normalising keeps it a pure rotation, and a zero
        // length falls back to identity instead of dividing by zero.
        body->orientation = length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);

        body->UpdateMassFromCollider();
        if (Collider* collider = body->collider)
        {
            collider->SetPosition(body->position);
            collider->SetOrientation(body->orientation);
        }
    }
}

// Must follow IntegratePositions, which gives the colliders their new poses. It walks entities
// rather than bodies, so colliders of static bodies are included.
void FtPhysics::UpdateColliderTransforms(float step)
{
    if (!entityManager)
        return;
    for (FtEntity* entity = entityManager->Entities().first; entity; entity = entity->next)
        if (entity->collider)
            entity->collider->UpdateTransform(step);
}

void FtPhysics::DrawDebug()
{
    if (!debugDrawer)
        return;
    // Each line shows where the body would be after one second at its present velocity.
    for (RigidBody* body = bodies.first; body; body = body->next)
        debugDrawer->AddLine(body->position, body->position + body->linearVelocity,
                             glm::vec3(1.0f, 0.0f, 1.0f));
    for (const ConstraintSolver::List* list : {&solver->Active(), &solver->Pending()})
        for (IConstraint* c = list->head; c; c = c->next)
            c->DebugDraw();
    broadPhase.DebugDraw();
}

// Builds the joint named by type and hands its ownership to the solver. Null arguments, bodies
// outside the world and unknown types create nothing, and the caller is not told.
void FtPhysics::CreateJoint(const FtJointDesc* desc, int type)
{
    // A joint needs the solver and two bodies of the world.
    if (!solver || !desc || !desc->bodyA || !desc->bodyB)
        return;
    auto* a = static_cast<RigidBody*>(desc->bodyA);
    auto* b = static_cast<RigidBody*>(desc->bodyB);
    if (!a->inWorld || !b->inWorld)
        return;
    switch (type)
    {
    case e_positionJoint:
    {
        auto joint = std::make_unique<PositionJoint>(a, b);
        joint->anchorA = desc->a;
        joint->anchorB = desc->b;
        solver->Adopt(std::move(joint));
        break;
    }
    case e_distanceJoint:
    {
        auto joint = std::make_unique<DistanceJoint>(a, b);
        joint->anchorA = desc->a;
        joint->anchorB = desc->b;
        joint->distance = desc->distance;
        solver->Adopt(std::move(joint));
        break;
    }
    case e_fixedAngleJoint:
        solver->Adopt(std::make_unique<FixedAngleJoint>(a, b));
        break;
    case e_revoluteJoint:
    {
        auto joint = std::make_unique<RevoluteJoint>(a, b);
        // Here desc->a is an axis, not an anchor as in the position and distance joints.
        joint->SetAxis(desc->a);
        solver->Adopt(std::move(joint));
        break;
    }
    default:
        break;
    }
}

void FtPhysics::SetTimeStep(float step)
{
    // A step that is not positive would never drain the accumulator.
    if (!(step > 0.0f))
        return;
    timeStep = step;
    // The cap is kept in step with the new length, or the accumulator might never reach one step.
    maxAccumulated = static_cast<float>(maxSubSteps) * step;
}

// Switches stepping to a pool of n threads. A count below 2 changes nothing, so it does not switch
// an existing pool off.
void FtPhysics::SetThreadCount(int n)
{
    if (n < 2)
        return;
    // A second call replaces the pool; the old workers are joined first.
    DestroyThreadPool();
    threadPool = std::make_unique<ThreadPool>(static_cast<unsigned>(n));
    hasThreadPool = true;
    BuildTaskGraph();
    threaded = true;
}

// Needs a fresh pool, because clearing the tasks would leave an older graph with dangling
// pointers.
void FtPhysics::BuildTaskGraph()
{
    // The world keeps the tasks in this order; the graph's nodes point at them.
    tasks.clear();
    Task* cloth = tasks.emplace_back(std::make_unique<ClothManagerUpdateTask>(this)).get();
    Task* velocities = tasks.emplace_back(std::make_unique<IntegrateVelocitiesTask>(this)).get();
    Task* collisions = tasks.emplace_back(std::make_unique<CollisionDetectionTask>(this)).get();
    Task* constraints = tasks.emplace_back(std::make_unique<ConstraintSolverTask>(this)).get();
    Task* fem = tasks.emplace_back(std::make_unique<FEMManagerUpdateTask>(this)).get();
    Task* positions = tasks.emplace_back(std::make_unique<IntegratePositionsTask>(this)).get();
    Task* entities = tasks.emplace_back(std::make_unique<EntityManagerUpdateTask>(this)).get();

    // The lists name the nodes that must finish first. Velocities, collisions and cloth wait for
    // nothing; constraints wait for the first two; finite elements and positions can then overlap,
    // and entities come after positions.
    TaskGraph& graph = threadPool->Graph();
    const int n1 = graph.AddNode(velocities);
    const int n2 = graph.AddNode(collisions);
    graph.AddNode(cloth);
    const int n4 = graph.AddNode(constraints, {n1, n2});
    graph.AddNode(fem, {n4});
    const int n6 = graph.AddNode(positions, {n4});
    graph.AddNode(entities, {n6});
}

void FtPhysics::DestroyThreadPool()
{
    // The workers stop before the tasks they might run go.
    threadPool.reset();
    // With both flags down, steps run serially and SetDebugDraw(false) cannot turn threading on
    // without a pool.
    hasThreadPool = false;
    threaded = false;
    tasks.clear();
}
} // namespace Fractyl
