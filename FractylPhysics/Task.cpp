#include "FractylPhysics/Task.h"

Task::Task(WorkFunction workFunction) : work(workFunction), argument(this) {}
