/*
 * Orders the registered routines by their component declarations, hands the result to a scheduler
 * and, after each frame, serves the queued entity destructions and creations. Initialize builds
 * one priority chain per component type, turns the chains into requirement bits between nodes, and
 * places the nodes level by level. While the graph is built a routine's m_id is its node index;
 * placement replaces it with the run position, which the access tables use. Nodes and their bits
 * keep the registration index, so the two numbers must not be mixed. The links have to be set
 * before Initialize, which uses them to find the singleton entity.
 */
#include "Core/RoutineManager.h"

#include "Base/AssertHandler.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/Entity.h"
#include "Base/Log.h"
#include "Base/Platform.h"
#include "Core/Routine.h"
#include "Core/RoutineScheduler.h"
#include "Base/Timer.h"

#include <algorithm>
#include <cstring>
#include <string>

// One link of the chain of a component type: the routines that must touch the type one after
// another, highest priority at the head.
struct ComponentNode
{
    // Not owned; deleting a link leaves the routine alone.
    Routine* routine;
    /// The next link, of lower or equal priority; null at the end.
    ComponentNode* next;
    ComponentType type;
    int accessFlags;
    int priority;
};

// Initialized to null at compile time, so Get already works when routines register from
// constructors of static objects.
RoutineManager* RoutineManager::s_manager = nullptr;
RoutineManagerLinks RoutineManager::s_links;
RoutineNode* RoutineManager::s_routineNodes = nullptr;
int RoutineManager::s_routineNodeCount = 0;
// Both lists point into s_routineNodes and must be cleared whenever that array is replaced or
// freed.
std::vector<RoutineNode*> RoutineManager::s_mainThreadNodes;
std::vector<RoutineNode*> RoutineManager::s_workerNodes;
unsigned RoutineManager::s_workerThreadCount = 1;
// 0 means no override: the count then comes from the number of processors.
unsigned RoutineManager::s_workerThreadCountOverride = 0;

namespace
{
// A null log drops the line, so callers need no check. Assembled text goes in as an argument of
// "%s", so a percent sign in a name is not taken as a format.
template <typename... Args> void WriteLog(Log* log, const char* format, Args... args)
{
    if (log)
        log->Write(format, args...);
}

bool IsPausable(const char* libraryName)
{
    return libraryName && (std::strcmp(libraryName, "Game") == 0 ||
                           std::strcmp(libraryName, "Physics") == 0 || std::strcmp(libraryName, "AI") == 0);
}

bool Reads(const CommponentEntry& entry)
{
    return (entry.accessFlags & e_caRead) != 0;
}

bool Writes(const CommponentEntry& entry)
{
    return (entry.accessFlags & e_caWrite) != 0;
}
} // namespace

RoutineManager::RoutineManager() = default;

// The scheduler goes first, before any routine gets OnDestroyApp. The routines themselves are not
// deleted, and only a log the manager opened itself is destroyed.
RoutineManager::~RoutineManager()
{
    DestroyThreads();
    for (Routine* routine : m_routines)
        routine->OnDestroyApp();

    m_routines.clear();
    delete[] s_routineNodes;
    s_routineNodes = nullptr;
    s_routineNodeCount = 0;
    s_mainThreadNodes.clear();
    s_workerNodes.clear();
    m_writeTable.clear();
    m_readTable.clear();
    if (m_ownLog)
        Log::DestroyLog(m_ownLog);
}

// Creates the manager on first use. A call after Destroy makes a new one with an empty list, and
// earlier routines are not registered again.
RoutineManager& RoutineManager::Get()
{
    if (!s_manager)
        s_manager = new RoutineManager();
    return *s_manager;
}

void RoutineManager::Destroy()
{
    ASSERT_AT(s_manager, "s_manager", __FILE__, 445);
    if (!s_manager)
        return;
    // The pointer is cleared only after the delete, so a Get inside an OnDestroyApp handler still
    // finds this manager and does not create a second one.
    delete s_manager;
    s_manager = nullptr;
}

void RoutineManager::SetLinks(const RoutineManagerLinks& links)
{
    s_links = links;
}

unsigned RoutineManager::WorkerThreadCountFor(unsigned processorCount)
{
    // Leaves one processor for the main thread: 8 gives 7, 1 gives 1. The signed cast makes 0
    // processors -1, which max raises to 1; unsigned arithmetic would wrap to a huge count.
    return static_cast<unsigned>(std::max(1, static_cast<int>(processorCount) - 1));
}

// Duplicates are not filtered. A routine added after Initialize is not in the graph or the access
// tables, though it still receives calls such as OnNewGame.
void RoutineManager::RegisterRoutine(Routine* routine)
{
    m_routines.push_back(routine);
}

// The order of steps matters: the sort and the access tables need the final ids from the graph,
// and the scheduler is created only after every OnInitApp has returned. On failure m_initialized
// stays false, so Update does no work. A repeated call after success returns true and changes
// nothing.
bool RoutineManager::Initialize()
{
    BASE_ASSERT(!m_initialized);
    if (m_initialized)
        return true;

    m_gameStateManager = s_links.stateManager ? s_links.stateManager() : nullptr;
    // The core log is open once the core has started; without it (in tests) the manager opens
    // and holds the file itself.
    if (!m_log)
    {
        m_log = GetCoreLog();
        if (!m_log)
            m_ownLog = m_log = Log::CreateLog("Log_Core.txt");
    }
    // GetName is virtual and could not be asked in the Routine constructor, so the timers get
    // their names now.
    for (Routine* routine : m_routines)
        routine->m_timer.SetName(routine->GetName());
    // The drain timer is a static of the core, made with the other load-time objects.
    for (Timer* timer : Timer::GetAllTimers())
        if (!m_destroyCreateTimer && timer->GetName() == "DestroyCreate")
            m_destroyCreateTimer = timer;

    // The requirement and completion masks hold 64 routines.
    if (m_routines.size() > kMaxRoutines)
    {
        WriteLog(m_log, "Too many routines: %d, at most %d can be scheduled",
                 static_cast<int>(m_routines.size()), kMaxRoutines);
        if (m_log)
            m_log->Write();
        Base::ReportProblem("Too many routines to schedule: " + std::to_string(m_routines.size()) +
                            ", at most 64 (see Log_Core.txt)");
        return false;
    }

    m_graphTimer.Start();
    const bool ordered = CreateDependencyGraph();
    m_graphTimer.End();
    WriteLog(m_log, "Dependency Graph time: %d", static_cast<int>(m_graphTimer.GetLastSample()));
    WriteLog(m_log, "%s", "");
    if (m_log)
        m_log->Write();
    if (!ordered)
    {
        Base::ReportProblem(
            "Some routines can never run: the dependency graph cannot be ordered (see Log_Core.txt)");
        return false;
    }

    // From here on the handler loops follow the run order. s_routineNodes is not sorted along, so
    // a position in m_routines is no longer a node index.
    std::sort(m_routines.begin(), m_routines.end(),
              [](const Routine* a, const Routine* b) { return a->m_id < b->m_id; });
    CreateComponentRoutineCheckTable();
    HandOverSingletonEntity();
    for (Routine* routine : m_routines)
    {
        routine->m_timer.Start();
        routine->OnInitApp();
        routine->m_timer.End();
    }
    InitThreads();
    m_initialized = true;
    return true;
}

// Can be called again, as it replaces the previous nodes. The chains serve only these three steps
// and are freed even when no order was found.
bool RoutineManager::CreateDependencyGraph()
{
    s_routineNodeCount = static_cast<int>(m_routines.size());
    delete[] s_routineNodes;
    s_routineNodes = new RoutineNode[s_routineNodeCount];
    s_mainThreadNodes.clear();
    s_workerNodes.clear();

    SetBottomComponentNodes();
    SetRoutineRequirements();
    const bool ordered = SetMainThreadRoutines();

    for (ComponentNode* link : m_componentNodes)
    {
        while (link)
        {
            ComponentNode* next = link->next;
            delete link;
            link = next;
        }
    }
    m_componentNodes.clear();
    return ordered;
}

void RoutineManager::SetBottomComponentNodes()
{
    m_componentNodes.assign(e_ctCount, nullptr);
    int registrations = 0;
    for (int i = 0; i < s_routineNodeCount; ++i)
    {
        Routine* routine = m_routines[i];
        registrations += static_cast<int>(routine->m_allEntries.size());
        RoutineNode& node = s_routineNodes[i];
        node.routine = routine;
        node.index = i;
        node.pausable = IsPausable(routine->GetLibraryName());
        // A temporary id equal to the node index, which lets SetRoutineRequirements get from a
        // chain link to its node.
        routine->m_id = i;

        // Writers and explicitly placed readers form the chain; default readers only wait for it.
        for (const CommponentEntry& entry : routine->m_allEntries)
        {
            // A writer joins at any priority and a reader at 299 joins, but a pure reader at 300
            // or 500 does not.
            if (!Writes(entry) && !(Reads(entry) && entry.priority < Routine::kDefaultPriority))
                continue;
            auto* link = new ComponentNode{routine, nullptr, entry.type, entry.accessFlags, entry.priority};

            // Walking the address of each pointer lets one insertion serve head, middle and end.
            // With 500 and 300 in the chain, a 400 lands between them. A second 300 goes behind
            // the first and, since the tail runs first, runs before it.
            ComponentNode** slot = &m_componentNodes[entry.type];
            for (; *slot; slot = &(*slot)->next)
            {
                const ComponentNode& existing = **slot;
                // The clash is only logged, not refused: two readers may share a level, but with a
                // writer involved the order falls back to registration order.
                if (((link->accessFlags | existing.accessFlags) & e_caWrite) &&
                    link->priority == existing.priority && link->priority != Routine::kDefaultPriority)
                {
                    WriteLog(m_log, "%s and %s routines share %s component's same priority level %d",
                             routine->GetName().c_str(), existing.routine->GetName().c_str(),
                             Design::GetComponentName(entry.type).c_str(), link->priority);
                }
                if (link->priority > existing.priority)
                    break;
            }
            link->next = *slot;
            *slot = link;
        }
    }
    WriteLog(m_log, "Routine Count = %d", s_routineNodeCount);
    WriteLog(m_log, "Component Count = %d", static_cast<int>(e_ctCount));
    WriteLog(m_log, "Total Component Registrations: %d\n", registrations);
}

void RoutineManager::SetRoutineRequirements()
{
    WriteLog(m_log, "%s", "Component Graph: ");
    for (int type = 0; type < e_ctCount; ++type)
    {
        // No chain means no writer and no placed reader, so the type puts no order on anyone.
        const ComponentNode* head = m_componentNodes[type];
        if (!head)
            continue;

        std::string line = Design::GetComponentName(static_cast<ComponentType>(type));
        // The log line reads as type: (readers)<-head<-...<-tail, where what stands right of an
        // arrow runs earlier.
        line += ": (";
        bool first = true;
        for (int i = 0; i < s_routineNodeCount; ++i)
        {
            const auto& entries = s_routineNodes[i].routine->m_allEntries;
            const bool reads = std::any_of(entries.begin(), entries.end(),
                                           [type](const CommponentEntry& entry)
                                           { return entry.type == type && Reads(entry); });
            if (!reads)
                continue;
            if (!first)
                line += ",";
            line += s_routineNodes[i].routine->GetName();
            first = false;
        }
        line += ")<-";

        // Along a chain the lowest priority runs first: each link waits for its successor.
        for (const ComponentNode* link = head; link; link = link->next)
        {
            line += link->routine->GetName();
            if (!link->next)
                break;
            line += "<-";
            const int from = link->routine->m_id;
            const int to = link->next->routine->m_id;
            // For A at 500, B at 200 and C at 100, A waits for B and B for C, so C, B, A is the
            // order and A needs no bit for C. A routine with two links in one chain ends up
            // waiting for itself, directly or in a circle, and ordering then fails.
            s_routineNodes[from].requirements.set(to);
            s_routineNodes[to].dependents.set(from);
        }
        WriteLog(m_log, "%s", line.c_str());
    }
    WriteLog(m_log, "%s", "");

    // A default reader runs after every writer and placed reader of the type: after the head.
    for (int i = 0; i < s_routineNodeCount; ++i)
    {
        // The main-thread list filled here is provisional, as SetMainThreadRoutines rebuilds it in
        // run order. The worker list keeps registration order.
        RoutineNode& node = s_routineNodes[i];
        (node.routine->m_mainThread ? s_mainThreadNodes : s_workerNodes).push_back(&node);
        for (const CommponentEntry& entry : node.routine->m_allEntries)
        {
            const ComponentNode* head = m_componentNodes[entry.type];
            if (!Reads(entry) || entry.priority < Routine::kDefaultPriority || !head)
                continue;
            const int headIndex = head->routine->m_id;
            node.requirements.set(headIndex);
            s_routineNodes[headIndex].dependents.set(i);
        }
    }
}

// Sorts the nodes into levels, each holding routines whose requirements all lie in earlier levels,
// with at most one main-thread routine per level. Say workers W1 and W2 are ready beside
// main-thread M1 with one dependent and M2 with three: the level becomes W1, W2, M2, and M1
// competes again in the next one.
bool RoutineManager::SetMainThreadRoutines()
{
    WriteLog(m_log, "%s", "Sorted Routines order:");
    s_mainThreadNodes.clear();
    // Grows only once a level is complete, so no routine of a level can depend on another of the
    // same level.
    std::bitset<64> placedBefore;
    int placedCount = 0;
    int runPosition = 0;

    while (placedCount < s_routineNodeCount)
    {
        std::bitset<64> level;
        std::string line;
        auto place = [&](RoutineNode& node)
        {
            line += node.routine->GetName();
            line += " ";
            // The level uses the node index, as the requirement bits do, while m_id now becomes
            // the run position. A cleared frameFlag marks the node as placed.
            level.set(node.index);
            node.frameFlag = false;
            node.routine->m_id = runPosition++;
            ++placedCount;
        };

        // Every ready worker joins the level; of the ready main-thread routines only the one with
        // the most dependents does.
        RoutineNode* candidate = nullptr;
        for (int i = 0; i < s_routineNodeCount; ++i)
        {
            RoutineNode& node = s_routineNodes[i];
            // With requirements {2, 5} and only 2 placed, bit 5 remains and the node waits.
            if (!node.frameFlag || (node.requirements & ~placedBefore).any())
                continue;
            // Workers are placed during the scan and the main-thread routine after it, so within a
            // level the workers get the lower ids. On equal dependents the earlier registered
            // candidate stays.
            if (!node.routine->m_mainThread)
                place(node);
            else if (!candidate || node.dependents.count() > candidate->dependents.count())
                candidate = &node;
        }
        if (candidate)
        {
            place(*candidate);
            s_mainThreadNodes.push_back(candidate);
        }

        // Nothing ready: what is left can never run, so building stops here.
        if (level.none())
        {
            std::string names;
            for (int i = 0; i < s_routineNodeCount; ++i)
            {
                // Lists the routines caught in a circle together with those that merely wait for
                // one of them.
                if (s_routineNodes[i].frameFlag)
                    names += s_routineNodes[i].routine->GetName() + " ";
            }
            WriteLog(m_log, "\nUnsatisfied routine: %s", names.c_str());
            WriteLog(m_log, "%s", line.c_str());
            return false;
        }
        placedBefore |= level;
        WriteLog(m_log, "%s", line.c_str());
    }
    return true;
}

// Lays both tables out as one row of e_ctCount bits per routine, by final id. With 40 types, id 2
// and type 5 would use bit 2 * 40 + 5 = 85. Writing implies reading, so a writer sets both bits.
void RoutineManager::CreateComponentRoutineCheckTable()
{
    const std::size_t bits = m_routines.size() * e_ctCount;
    m_writeTable.assign(bits, false);
    m_readTable.assign(bits, false);
    for (const Routine* routine : m_routines)
    {
        for (const CommponentEntry& entry : routine->m_allEntries)
        {
            const std::size_t bit = static_cast<std::size_t>(routine->m_id) * e_ctCount + entry.type;
            if (Writes(entry))
            {
                m_writeTable[bit] = true;
                m_readTable[bit] = true;
            }
            else if (Reads(entry))
                m_readTable[bit] = true;
        }
    }
}

// Needs no lock on worker threads, because the tables are not changed after Initialize. Before
// they are built the size test makes each query false.
bool RoutineManager::CheckComponentRoutineRegistration(const Routine* routine, ComponentType type,
                                                       bool isConst) const
{
    // A negative id has to be caught before the cast below, which would turn it into a huge
    // unsigned number.
    if (!routine || routine->m_id < 0 || type >= e_ctCount)
        return false;
    const std::size_t bit = static_cast<std::size_t>(routine->m_id) * e_ctCount + type;
    const std::vector<bool>& table = isConst ? m_readTable : m_writeTable;
    return bit < table.size() && table[bit];
}

// Without a singleton entity the queue components are not looked up and no routine is notified.
// Runs before the OnInitApp calls, so routines can use there what they took from the singleton.
void RoutineManager::HandOverSingletonEntity()
{
    Entity* singleton = s_links.singletonEntity ? s_links.singletonEntity() : nullptr;
    if (!singleton)
        return;
    m_createEntity = singleton->GetComponent(e_ctCreateEntity);
    m_destroyEntity = singleton->GetComponent(e_ctDestroyEntity);
    for (Routine* routine : m_routines)
        routine->OnSingletonEntityCreated(singleton);
}

void RoutineManager::Update(float dt)
{
    BASE_ASSERT(m_initialized);
    if (!m_initialized)
        return;

    // With no isPaused link the frame runs as not paused.
    m_scheduler->RunFrame(dt, s_links.isPaused && s_links.isPaused(m_gameStateManager));

    if (m_destroyCreateTimer)
        m_destroyCreateTimer->Start();
    // Destructions go first. A creation requested by a destroy handler is still served in this
    // call, whereas a destruction requested by a creation handler waits for the next Update.
    DestroyEntities();
    CreateEntities();
    if (m_destroyCreateTimer)
        m_destroyCreateTimer->End();
}

void RoutineManager::InitThreads()
{
    // The scheduler runs from its own copy of the graph, by node index.
    std::vector<RoutineScheduler::Task> tasks(s_routineNodeCount);
    for (int i = 0; i < s_routineNodeCount; ++i)
    {
        const RoutineNode& node = s_routineNodes[i];
        // Requirement and dependent bits count node indices, so tasks must stay in node order;
        // ordering them by m_id would point the bits at other routines.
        tasks[i] = {node.routine,
                    &node.routine->m_timer,
                    node.requirements.to_ullong(),
                    node.dependents.to_ullong(),
                    node.pausable,
                    node.routine->m_mainThread};
    }
    // Holds node indices too, listed in the order in which the levels placed the main-thread
    // routines.
    std::vector<int> mainThreadOrder;
    for (const RoutineNode* node : s_mainThreadNodes)
        mainThreadOrder.push_back(node->index);

    s_workerThreadCount =
        s_workerThreadCountOverride ? s_workerThreadCountOverride : WorkerThreadCountFor(GetProcessorCount());
    m_scheduler = std::make_unique<RoutineScheduler>(tasks, mainThreadOrder, s_workerThreadCount);
}

void RoutineManager::DestroyThreads()
{
    m_scheduler.reset();
    s_workerThreadCount = 1;
}

void RoutineManager::OnNewGame()
{
    // Destroy requests left over from the previous game are dropped; creation requests stay.
    if (m_destroyEntity && s_links.entityIds)
    {
        if (std::list<unsigned>* ids = s_links.entityIds(m_destroyEntity))
            ids->clear();
    }
    // Comes after the clearing, so destroy requests made by these handlers survive.
    for (Routine* routine : m_routines)
        routine->OnNewGame();
}

void RoutineManager::OnDestroyGame()
{
    for (Routine* routine : m_routines)
        routine->OnDestroyGame();
}

// Calls the routines whose required types are all present on the entity. Required 0110 against an
// entity mask of 1110 gives 0110 and matches; against 0010 it does not. A routine with no required
// types is called for every entity.
void RoutineManager::OnEntityCreated(Entity* entity)
{
    BASE_ASSERT(entity);
    if (!entity)
        return;
    for (Routine* routine : m_routines)
    {
        if ((routine->m_requiredMask & entity->m_componentMask) == routine->m_requiredMask)
            routine->OnEntityCreated(entity);
    }
}

// Filters by the mask as it is now, so a component added or removed since creation changes which
// routines are told.
void RoutineManager::OnEntityDestroyed(Entity* entity)
{
    BASE_ASSERT(entity);
    if (!entity)
        return;
    for (Routine* routine : m_routines)
    {
        if ((routine->m_requiredMask & entity->m_componentMask) == routine->m_requiredMask)
            routine->OnEntityDestroyed(entity);
    }
}

// Ids appended while a queue drains (by the handlers it calls) are drained in the same loop; ids
// that name no live entity are dropped.
void RoutineManager::DrainQueue(Component* queue, void (*announce)(Entity* entity))
{
    std::list<unsigned>* ids = queue && s_links.entityIds ? s_links.entityIds(queue) : nullptr;
    while (ids && !ids->empty())
    {
        // The id is copied and removed before the handler runs, so the handler may append to the
        // list or clear it without disturbing the loop.
        const unsigned id = ids->front();
        ids->pop_front();
        if (Entity* entity = s_links.lookUpEntity ? s_links.lookUpEntity(id) : nullptr)
            announce(entity);
    }
}

void RoutineManager::DestroyEntities()
{
    // Without this link the requests stay queued and are not dropped.
    if (s_links.markEntityDestroy)
        DrainQueue(m_destroyEntity, s_links.markEntityDestroy);
}

void RoutineManager::CreateEntities()
{
    // The lambda must capture nothing to convert to a function pointer, hence Get() in place of
    // this.
    DrainQueue(m_createEntity, [](Entity* entity) { Get().OnEntityCreated(entity); });
}
