#pragma once

#include "Core/ComponentType.h"
#include "Core/CoreAPI.h"
#include "Base/Timer.h"

#include <atomic>
#include <bitset>
#include <list>
#include <memory>
#include <vector>

class Component;
class Entity;
class GameStateManager;
class Log;
class Routine;
class RoutineScheduler;
class Timer;
struct ComponentNode;

// The graph node of one routine, built with the graph and kept until the manager goes; fixed
// once the graph is built. The frame runs from a copy of it (RoutineScheduler).
struct CORE_API RoutineNode
{
    /// The routine's position in the manager's list when the graph was built; its bit number.
    int index = 0;
    Routine* routine = nullptr;
    /// The routine's library is "Game", "Physics" or "AI".
    bool pausable = false;
    /// The nodes that require this one.
    std::bitset<64> dependents;
    /// The nodes that must have completed in the current frame before this one runs.
    std::bitset<64> requirements;
    /// While the graph is built: not yet placed in the run order. False once it is built.
    std::atomic<bool> frameFlag{true};
};

// The scheduler's links to the game-state manager and the Design, which are built apart from it.
// Core start-up fills them and tests fill them with their own, on the main thread. A null link
// means no state manager, a game never paused, no Singleton entity or no queue drain.
struct RoutineManagerLinks
{
    /// GameStateManager::s_stateManager, taken by Initialize.
    GameStateManager* (*stateManager)() = nullptr;
    /// The state manager's paused flag, read at the start of every frame.
    bool (*isPaused)(const GameStateManager* stateManager) = nullptr;
    /// Design::GetSingletonEntity, handed to the routines by Initialize.
    Entity* (*singletonEntity)() = nullptr;
    /// Design::LookUpEntity: a live entity by id, or null.
    Entity* (*lookUpEntity)(unsigned id) = nullptr;
    /// Design::MarkEntityDestroy.
    void (*markEntityDestroy)(Entity* entity) = nullptr;
    /// The id list of a CreateEntity or DestroyEntity component (its entityIds).
    std::list<unsigned>* (*entityIds)(Component* queue) = nullptr;
};

// The scheduler of every routine: it builds the dependency graph from the routines' component
// declarations once, then runs every routine once per frame on the main thread and on worker
// threads (RoutineScheduler). Everything but the routines' updates on the workers and the access
// check is main-thread only.
class CORE_API RoutineManager
{
public:
    /// The most routines the 64-bit masks can schedule.
    static constexpr int kMaxRoutines = 64;

    /// The one manager, created on the first call.
    static RoutineManager& Get();
    /// Destroys the manager: stops the workers and calls every routine's OnDestroyApp.
    static void Destroy();
    /// Replaces the links to the game-state manager and the Design; each side changes its own
    /// links on a copy from GetLinks. Main thread, before Initialize.
    static void SetLinks(const RoutineManagerLinks& links);
    static const RoutineManagerLinks& GetLinks() { return s_links; }

    /// Worker threads for a processor count: one less than the count, at least one.
    static unsigned WorkerThreadCountFor(unsigned processorCount);
    /// Makes Initialize start this many workers instead of one per processor but one; 0 goes
    /// back to the processor count. For measurements on a shared machine.
    static void SetWorkerThreadCountOverride(unsigned count) { s_workerThreadCountOverride = count; }

    void RegisterRoutine(Routine* routine);

    /// Builds the graph and its log, starts the routines and the worker threads. False, with
    /// nothing started, when the routines cannot be scheduled (see the core log).
    bool Initialize();
    /// Runs every routine once, then drains the entity queues. Main thread.
    void Update(float dt);

    void OnNewGame();
    void OnDestroyGame();
    /// Tells each routine whose required types the entity holds, in run order.
    void OnEntityCreated(Entity* entity);
    void OnEntityDestroyed(Entity* entity);

    /// Whether the routine declared the type: for reading (isConst) or for writing.
    bool CheckComponentRoutineRegistration(const Routine* routine, ComponentType type, bool isConst) const;

    /// Every routine; in run order once Initialize succeeded.
    const std::vector<Routine*>& GetRoutines() const { return m_routines; }
    bool IsInitialized() const { return m_initialized; }

    static const RoutineNode* GetRoutineNodes() { return s_routineNodes; }
    static int GetRoutineNodeCount() { return s_routineNodeCount; }
    /// The main-thread routines in run order.
    static const std::vector<RoutineNode*>& GetMainThreadNodes() { return s_mainThreadNodes; }
    /// The other routines, in index order.
    static const std::vector<RoutineNode*>& GetWorkerNodes() { return s_workerNodes; }
    static unsigned GetWorkerThreadCount() { return s_workerThreadCount; }

    RoutineManager(const RoutineManager&) = delete;
    RoutineManager& operator=(const RoutineManager&) = delete;

private:
    RoutineManager();
    ~RoutineManager();

    /// False when some routine can never become ready.
    bool CreateDependencyGraph();
    void SetBottomComponentNodes();
    void SetRoutineRequirements();
    bool SetMainThreadRoutines();
    void CreateComponentRoutineCheckTable();
    void HandOverSingletonEntity();
    void DestroyEntities();
    void CreateEntities();
    static void DrainQueue(Component* queue, void (*announce)(Entity* entity));

    void InitThreads();
    void DestroyThreads();

    std::vector<ComponentNode*> m_componentNodes;
    GameStateManager* m_gameStateManager = nullptr;
    std::vector<Routine*> m_routines;
    /// The Singleton entity's CreateEntity component.
    Component* m_createEntity = nullptr;
    /// The Singleton entity's DestroyEntity component.
    Component* m_destroyEntity = nullptr;
    /// The core's timer "DestroyCreate" around the two drains, found by name; null without one.
    Timer* m_destroyCreateTimer = nullptr;
    std::vector<bool> m_writeTable;
    std::vector<bool> m_readTable;
    /// Where the graph is logged: the core log.
    Log* m_log = nullptr;
    /// The log file the manager opened itself when the core log was not open.
    Log* m_ownLog = nullptr;
    /// Times the graph's construction; kept with the manager so that the timing report at exit
    /// lists it.
    Timer m_graphTimer{"Dependency Graph"};
    /// Runs the frames; there from InitThreads to DestroyThreads.
    std::unique_ptr<RoutineScheduler> m_scheduler;
    bool m_initialized = false;

    static RoutineManager* s_manager;
    static RoutineManagerLinks s_links;

    static RoutineNode* s_routineNodes;
    static int s_routineNodeCount;
    static std::vector<RoutineNode*> s_mainThreadNodes;
    static std::vector<RoutineNode*> s_workerNodes;

    /// The scheduler's worker threads; 1 while there are none.
    static unsigned s_workerThreadCount;
    static unsigned s_workerThreadCountOverride;
};
