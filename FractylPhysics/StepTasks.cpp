#include "FractylPhysics/StepTasks.h"

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/FtPhysics.h"

namespace Fractyl
{
namespace
{
// Cloth and finite-element bodies are not part of the world yet: their tasks have no work.
void NoSystem(FtPhysics&, float) {}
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

ClothManagerUpdateTask::ClothManagerUpdateTask(FtPhysics* world) : StepTask(&Run<NoSystem>, world) {}
IntegrateVelocitiesTask::IntegrateVelocitiesTask(FtPhysics* world) : StepTask(&Run<Velocities>, world) {}
CollisionDetectionTask::CollisionDetectionTask(FtPhysics* world) : StepTask(&Run<Collisions>, world) {}
ConstraintSolverTask::ConstraintSolverTask(FtPhysics* world) : StepTask(&Run<Constraints>, world) {}
FEMManagerUpdateTask::FEMManagerUpdateTask(FtPhysics* world) : StepTask(&Run<NoSystem>, world) {}
IntegratePositionsTask::IntegratePositionsTask(FtPhysics* world) : StepTask(&Run<Positions>, world) {}
EntityManagerUpdateTask::EntityManagerUpdateTask(FtPhysics* world) : StepTask(&Run<Entities>, world) {}
} // namespace Fractyl
