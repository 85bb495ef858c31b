/*
 * Makes the task its own argument, so work can recover it.
 */
#include "FractylPhysics/Task.h"

namespace Fractyl
{
Task::Task(WorkFunction workFunction) : work(workFunction), argument(this) {}
} // namespace Fractyl
