#pragma once
// The seven tasks of a threaded full step. Each runs one phase of the world's step for the
// step length it carries; the task graph orders them so that no two touch the same data at once.

#include "FractylPhysics/Task.h"

namespace Fractyl
{
class FtPhysics;

/// A step task bound to the world whose phase it runs.
class StepTask : public Task
{
public:
    StepTask(WorkFunction work, FtPhysics* world) : Task(work), m_world(world) {}

protected:
    template <void (*Phase)(FtPhysics&, float)> static void Run(void* argument)
    {
        auto* self = static_cast<StepTask*>(argument);
        Phase(*self->m_world, self->step);
    }

private:
    FtPhysics* m_world;
};

#define FT_STEP_TASK(Name)                                                                                   \
    class Name : public StepTask                                                                             \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Name(FtPhysics* world);                                                                     \
    };
FT_STEP_TASK(ClothManagerUpdateTask)
FT_STEP_TASK(IntegrateVelocitiesTask)
FT_STEP_TASK(CollisionDetectionTask)
FT_STEP_TASK(ConstraintSolverTask)
FT_STEP_TASK(FEMManagerUpdateTask)
FT_STEP_TASK(IntegratePositionsTask)
FT_STEP_TASK(EntityManagerUpdateTask)
#undef FT_STEP_TASK
} // namespace Fractyl
