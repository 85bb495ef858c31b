/*
 * Sets up, configures and tears down the physics world. The constructor registers the world and
 * fills the tester table; Init then makes the solver and the systems, and until it has run,
 * resource loading does nothing. A log file name set after Init no longer affects which file is
 * opened. The destructor takes the parts down in a fixed order, with the log closed last.
 */
#include "FractylPhysics/FtPhysics.h"

#include "FractylPhysics/ClothManager.h"
#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FEMManager.h"
#include "FractylPhysics/FtClock.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/FtTimers.h"
#include "FractylPhysics/IFtSystem.h"
#include "FractylPhysics/Task.h"
#include "FractylPhysics/ThreadPool.h"

namespace Fractyl
{
FtPhysics* FtPhysics::s_world = nullptr;
std::unique_ptr<FtPhysics> FtPhysics::s_published;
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
        // Systems go in reverse order of adding, so the debug drawer, added first, outlives the
        // others.
        while (!systems.empty())
            systems.pop_back();
        debugDrawer = nullptr;
        solver.reset();
        EntityManager::Destroy();
        entityManager = nullptr;
    }
    DestroyThreadPool();
    if (initialised)
        log.Close();
    if (s_world == this)
        s_world = nullptr;
    // Deleted by its caller rather than through the exports: the exports forget it.
    if (s_published.get() == this)
        (void)s_published.release();
}

void FtPhysics::Publish(std::unique_ptr<FtPhysics> world)
{
    // The pointer is replaced before the old world is deleted, so that world's destructor does not
    // release the new one.
    s_published = std::move(world);
}

IFtSystem& FtPhysics::AddSystem(std::unique_ptr<IFtSystem> system)
{
    systems.push_back(std::move(system));
    return *systems.back();
}

void FtPhysics::Init()
{
    if (initialised)
        return;
    initialised = true;
    if (log.Open(logFileName))
        PhysicsLog::SetCurrent(&log);
    entityManager = EntityManager::Get();
    solver = std::make_unique<ConstraintSolver>();
    debugDrawer = static_cast<FtDebugDrawer*>(&AddSystem(std::make_unique<FtDebugDrawer>()));
    if (!s_femDisabled)
        AddSystem(std::make_unique<FEMManager>(gravity));
    AddSystem(std::make_unique<ClothManager>(gravity, wind));
    // Init runs once the list is complete, in the order of adding.
    for (const auto& system : systems)
        system->Init();
    records.reserve(kRecordReserve);
}

void FtPhysics::SetMaxSubSteps(unsigned n)
{
    // Zero counts as 1, since a cap of zero would stop all stepping.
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
    // The pool is kept while drawing forces serial steps, so turning drawing off resumes threaded
    // ones.
    if (on)
        threaded = false;
    else if (hasThreadPool)
        threaded = true;
}
} // namespace Fractyl
