#include "FractylPhysics/FtPhysics.h"

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FtClock.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/FtTimers.h"
#include "FractylPhysics/IFtSystem.h"

namespace Fractyl
{
FtPhysics* FtPhysics::s_world = nullptr;
FtPhysics* FtPhysics::s_published = nullptr;
bool FtPhysics::s_femDisabled = false;

FtPhysics::FtPhysics()
{
    s_world = this;
    FillTesterTable(testers, &sphereSphere, &gjk);
}

FtPhysics::~FtPhysics()
{
    // A world destroyed before Init owns none of these parts.
    if (initialised)
    {
        entityManager->DestroyContents();
        ReportTimers(log, totalUpdateTime);
        for (auto system = systems.rbegin(); system != systems.rend(); ++system)
            delete *system;
        systems.clear();
        debugDrawer = nullptr;
        delete solver;
        solver = nullptr;
        EntityManager::Destroy();
        entityManager = nullptr;
    }
    DestroyThreadPool();
    if (initialised)
        log.Close();
    if (s_world == this)
        s_world = nullptr;
    if (s_published == this)
        s_published = nullptr;
}

void FtPhysics::Init()
{
    if (initialised)
        return;
    initialised = true;
    if (log.Open(logFileName))
        PhysicsLog::SetCurrent(&log);
    entityManager = EntityManager::Get();
    solver = new ConstraintSolver;
    debugDrawer = new FtDebugDrawer;
    AddSystem(debugDrawer);
    for (IFtSystem* system : systems)
        system->Init();
    records.reserve(100);
}

void FtPhysics::SetMaxSubSteps(unsigned n)
{
    maxSubSteps = n == 0 ? 1 : n;
    maxAccumulated = static_cast<float>(maxSubSteps) * timeStep;
}

void FtPhysics::LoadResources(const char* file)
{
    if (entityManager && file)
        entityManager->LoadLibrary(file);
}

void FtPhysics::SetLogFile(const char* name)
{
    if (name)
        logFileName = name;
}

void FtPhysics::SetDebugDraw(bool on)
{
    debugDraw = on;
    if (on)
        threaded = false;
    else if (hasThreadPool)
        threaded = true;
}
} // namespace Fractyl
