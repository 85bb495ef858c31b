#pragma once

#include "Core/ComponentType.h"
#include "Core/CoreAPI.h"
#include "Base/Timer.h"

#include <bitset>
#include <string>
#include <vector>

class Component;
class Entity;

/// Access flags of one component declaration, an int bit set.
enum ComponentAccess : int
{
    e_caRead = 1,
    e_caWrite = 2,
    /// The type takes no part in the routine's entity filter.
    e_caOptional = 4,
};

/// One component-access declaration of a routine (the name is spelled with the double m).
struct CommponentEntry
{
    ComponentType type = e_ctUnknown;
    /// ComponentAccess bits.
    int accessFlags = 0;
    /// Place among the routines declared on the same type; lower runs earlier.
    int priority = 300;
};

// Base class of every system of the engine. A routine declares in its constructor the component
// types it reads and writes; the scheduler derives the run order and thread placement from them.
// Declarations are made while the libraries load; Update runs on the main thread or a worker.
class CORE_API Routine
{
public:
    /// The priority that gives no explicit place in a type's chain.
    static constexpr int kDefaultPriority = 300;

    /// Appends the routine to RoutineManager's list; every routine of the system passes -1 as id.
    Routine(int id, bool mainThread);
    /// Copies every member, the timer by name; the copy is not registered with the manager.
    Routine(const Routine& other);
    Routine& operator=(const Routine& other);
    /// Does not take the routine out of the manager's list.
    virtual ~Routine();

    virtual void OnInitApp();
    virtual void OnDestroyApp();
    virtual void OnNewGame();
    virtual void OnDestroyGame();
    /// Main thread; only for entities whose component mask covers m_requiredMask.
    virtual void OnEntityCreated(Entity* entity);
    virtual void OnEntityDestroyed(Entity* entity);
    /// Called once during RoutineManager::Initialize with the entity "Singleton".
    virtual void OnSingletonEntityCreated(Entity* singleton);
    /// The class name, for example "MoveRoutine"; names the timer and the log lines.
    virtual std::string GetName() const = 0;
    /// "Game", "Windows", "Meshvault", ...; "Game", "Physics" and "AI" routines pause with the game.
    virtual const char* GetLibraryName() const = 0;
    /// One frame of work; dt in seconds.
    virtual void Update(float dt) = 0;

    /// Declares an ordinary component type at an entry index of m_componentEntries.
    void RegisterComponent(ComponentType type, int index, int accessFlags, int priority);
    /// Declares a singleton component type at an entry index of m_singletonEntries.
    void RegisterSingletonComponent(ComponentType type, int index, int accessFlags, int priority);

    const std::vector<CommponentEntry>& GetComponentAccessInfo() const { return m_componentEntries; }
    const std::vector<CommponentEntry>& GetSingletonAccessInfo() const { return m_singletonEntries; }
    /// Every declaration in the order of the calls; the graph is built from this list alone.
    const std::vector<CommponentEntry>& GetAllEntries() const { return m_allEntries; }
    const std::bitset<64>& GetRequiredMask() const { return m_requiredMask; }
    const std::bitset<64>& GetAccessMask() const { return m_accessMask; }
    int GetWriteCount() const { return m_writeCount; }
    /// The position in the run order once the graph is built.
    int GetId() const { return m_id; }
    bool IsMainThread() const { return m_mainThread; }
    const Timer& GetTimer() const { return m_timer; }

    /// Starts the timer, runs Update, ends the timer.
    void UpdateAndProfile(float dt);

protected:
    virtual void OnInitAppPrivate();
    virtual void OnDestroyAppPrivate();
    virtual void OnNewGamePrivate();
    virtual void OnDestroyGamePrivate();
    /// Never called by the core; derived routines call it on themselves.
    virtual void OnEndUpdate();
    /// Never called by the core; a derived routine repeats its ordinary declarations here.
    virtual void RegisterComponents();
    /// Never called by the core; a derived routine repeats its singleton declarations here.
    virtual void RegisterSingletons();

    /// The entity's component of a type, checked against the declarations (write access unless
    /// isConst). A failed check is reported and the access still takes place. Any thread.
    Component* GetComponent(Entity* entity, ComponentType type, bool isConst);
    const Component* GetComponent(const Entity* entity, ComponentType type) const;

    std::vector<CommponentEntry> m_componentEntries;
    std::vector<CommponentEntry> m_singletonEntries;
    std::vector<CommponentEntry> m_allEntries;
    /// The types declared without e_caOptional.
    std::bitset<64> m_requiredMask;
    /// Every declared type.
    std::bitset<64> m_accessMask;
    int m_writeCount = 0;
    int m_id;
    bool m_mainThread;
    Timer m_timer;

private:
    friend class RoutineManager;
    /// The script functions of behaviour trees read components in the name of a tree's routine.
    friend struct ScriptComponentAccess;

    void Declare(std::vector<CommponentEntry>& entries, ComponentType type, int index, int accessFlags,
                 int priority);
};
