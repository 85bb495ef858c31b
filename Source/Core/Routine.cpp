/*
 * Turns the component accesses a routine declares into lists and bit masks, and gives derived
 * classes timed updates and checked component access. Declare feeds the masks and m_allEntries,
 * which RoutineManager reads once while it builds the run order, so declarations have to be made
 * before RoutineManager::Initialize. Component reads then look up this routine's m_id in the
 * manager's tables.
 */
#include "Core/Routine.h"

#include "Base/AssertHandler.h"
#include "Core/Entity.h"
#include "Core/RoutineManager.h"

Routine::Routine(int id, bool mainThread) : m_id(id), m_mainThread(mainThread)
{
    // Only the pointer is stored: the derived part does not exist yet, so no pure virtual such as
    // GetName can be called here.
    RoutineManager::Get().RegisterRoutine(this);
}

Routine::Routine(const Routine& other)
    : m_componentEntries(other.m_componentEntries), m_singletonEntries(other.m_singletonEntries),
      m_allEntries(other.m_allEntries), m_requiredMask(other.m_requiredMask),
      m_accessMask(other.m_accessMask), m_writeCount(other.m_writeCount), m_id(other.m_id),
      m_mainThread(other.m_mainThread), m_timer(other.m_timer.GetName())
{
}

Routine& Routine::operator=(const Routine& other)
{
    m_componentEntries = other.m_componentEntries;
    m_singletonEntries = other.m_singletonEntries;
    m_allEntries = other.m_allEntries;
    m_requiredMask = other.m_requiredMask;
    m_accessMask = other.m_accessMask;
    m_writeCount = other.m_writeCount;
    m_id = other.m_id;
    m_mainThread = other.m_mainThread;
    m_timer.SetName(other.m_timer.GetName());
    return *this;
}

Routine::~Routine() = default;

// The public call forwards to the protected hook; an override of this one that does not call the
// base leaves OnInitAppPrivate unrun.
void Routine::OnInitApp()
{
    OnInitAppPrivate();
}

void Routine::OnDestroyApp()
{
    OnDestroyAppPrivate();
}

void Routine::OnNewGame()
{
    OnNewGamePrivate();
}

void Routine::OnDestroyGame()
{
    OnDestroyGamePrivate();
}

void Routine::OnEntityCreated(Entity*) {}
void Routine::OnEntityDestroyed(Entity*) {}
void Routine::OnSingletonEntityCreated(Entity*) {}
void Routine::OnInitAppPrivate() {}
void Routine::OnDestroyAppPrivate() {}
void Routine::OnNewGamePrivate() {}
void Routine::OnDestroyGamePrivate() {}
void Routine::OnEndUpdate() {}
void Routine::RegisterComponents() {}
void Routine::RegisterSingletons() {}

void Routine::RegisterComponent(ComponentType type, int index, int accessFlags, int priority)
{
    // -1 and -5 both become 300 here, while an explicit 0 stays 0.
    if (priority < 0)
        priority = kDefaultPriority;
    Declare(m_componentEntries, type, index, accessFlags, priority);
}

void Routine::RegisterSingletonComponent(ComponentType type, int index, int accessFlags, int priority)
{
    // Singleton declarations keep every explicit value; only -1 asks for the default.
    if (priority == -1)
        priority = kDefaultPriority;
    Declare(m_singletonEntries, type, index, accessFlags, priority);
}

void Routine::Declare(std::vector<CommponentEntry>& entries, ComponentType type, int index, int accessFlags,
                      int priority)
{
    // A name that is no component class comes back as e_ctUnknown; such a declaration has no bit
    // in the masks and is left out.
    BASE_ASSERT(type < e_ctCount);
    if (type >= e_ctCount)
        return;

    const CommponentEntry entry{type, accessFlags, priority};
    // The index only serves the derived class's typed accessors; a bad one keeps the declaration.
    BASE_ASSERT(index >= 0 && index < static_cast<int>(entries.size()));
    // The vector is not grown here, so the derived class must size it first. A repeated index
    // overwrites the slot, yet m_allEntries keeps both declarations.
    if (index >= 0 && index < static_cast<int>(entries.size()))
        entries[index] = entry;
    m_allEntries.push_back(entry);

    // Optional only lifts the entity filter: flags 5 (read and optional) set the access bit but
    // not the required bit, and the entry still counts for ordering and access checks.
    if (!(accessFlags & e_caOptional))
        m_requiredMask.set(type);
    m_accessMask.set(type);
    if (accessFlags & e_caWrite)
        ++m_writeCount;
}

void Routine::UpdateAndProfile(float dt)
{
    m_timer.Start();
    Update(dt);
    m_timer.End();
}

// The check needs the tables built in RoutineManager::Initialize; before that they are empty and
// it fails. It runs even for a null entity, which then yields null.
Component* Routine::GetComponent(Entity* entity, ComponentType type, bool isConst)
{
    ASSERT_AT(RoutineManager::Get().CheckComponentRoutineRegistration(this, type, isConst),
              "RoutineManager::Get().CheckComponentRoutineRegistration(this, type, isConst)", __FILE__, 83);
    // Entity::GetComponent adds nothing to the map: this runs on worker threads.
    return entity ? entity->GetComponent(type) : nullptr;
}

// Asks for read access only; a write declaration passes too, because it also sets the read bit.
const Component* Routine::GetComponent(const Entity* entity, ComponentType type) const
{
    ASSERT_AT(RoutineManager::Get().CheckComponentRoutineRegistration(this, type, true),
              "RoutineManager::Get().CheckComponentRoutineRegistration(this, type, true)", __FILE__, 94);
    // Entity::GetComponent adds nothing to the map: this runs on worker threads.
    return entity ? entity->GetComponent(type) : nullptr;
}
