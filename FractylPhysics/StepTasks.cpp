/*
 * Binds the phases of a world step to pool tasks. A worker calls the task's work function with the
 * task itself as argument; Run casts it back and passes the stored world and the task's step to
 * one of the functions here. Step must therefore be set before the task is handed out, and the
 * world must outlive its tasks. The cloth and finite-element phases ignore the world and look up
 * their current manager on each run.
 */
#include "FractylPhysics/StepTasks.h"

#include "FractylPhysics/ClothManager.h"
#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/FEMManager.h"
#include "FractylPhysics/FtPhysics.h"

namespace Fractyl
{
namespace
{
// The cloth and finite-element managers are the world's systems; a world without finite elements
// has no finite-element manager.
void Cloth(FtPhysics&, float step)
{
    if (Fractyl::ClothManager* manager = Fractyl::ClothManager::Current())
        manager->Update(step);
}
void FiniteElements(FtPhysics&, float step)
{
    if (Fractyl::FEMManager* manager = Fractyl::FEMManager::Current())
        manager->Update(step);
}
void Velocities(FtPhysics& world, float step)
{
    world.IntegrateVelocities(step);
}
void Collisions(FtPhysics& world, float step)
{
    world.DetectCollisions(step);
}
void Constraints(FtPhysics& world, float step)
{
    world.Solver()->Solve(step);
}
void Positions(FtPhysics& world, float step)
{
    world.IntegratePositions(step);
}
void Entities(FtPhysics& world, float step)
{
    world.UpdateColliderTransforms(step);
}
} // namespace

// The phase is a template argument, so each constructor passes Task a plain function pointer.
ClothManagerUpdateTask::ClothManagerUpdateTask(FtPhysics* world) : StepTask(&Run<Cloth>, world) {}
IntegrateVelocitiesTask::IntegrateVelocitiesTask(FtPhysics* world) : StepTask(&Run<Velocities>, world) {}
CollisionDetectionTask::CollisionDetectionTask(FtPhysics* world) : StepTask(&Run<Collisions>, world) {}
ConstraintSolverTask::ConstraintSolverTask(FtPhysics* world) : StepTask(&Run<Constraints>, world) {}
FEMManagerUpdateTask::FEMManagerUpdateTask(FtPhysics* world) : StepTask(&Run<FiniteElements>, world) {}
IntegratePositionsTask::IntegratePositionsTask(FtPhysics* world) : StepTask(&Run<Positions>, world) {}
EntityManagerUpdateTask::EntityManagerUpdateTask(FtPhysics* world) : StepTask(&Run<Entities>, world) {}
} // namespace Fractyl
