/*
 * Makes, finds, edits and retires entities. Clones and copies both go through MakeEntityFrom,
 * which duplicates the components, enters the entity in the id maps and queues its id on the
 * Singleton's CreateEntity component. Destruction runs the other way: the entity leaves the maps
 * and is flagged under the lock, then the routines are told without it. The scheduler calls in
 * through function links that the constructor fills and the destructor clears. m_mutex is not
 * recursive, so methods that take it call each other only while it is free.
 */
#include "Core/Design.h"

#include "Base/AssertHandler.h"
#include "Core/Components.h"
#include "Core/MetaTypes.h"
#include "Core/RoutineManager.h"

#include <mutex>

Design* Design::s_instance = nullptr;
Design::TreeManagerHooks Design::s_treeHooks;

namespace
{
// Gives the scheduler the id list of either queue component. The casts also yield null for a null
// queue, so that and a component of another class both end in null.
std::list<unsigned>* QueueIds(Component* queue)
{
    if (auto* create = dynamic_cast<CreateEntity*>(queue))
        return &create->entityIds;
    if (auto* destroy = dynamic_cast<DestroyEntity*>(queue))
        return &destroy->entityIds;
    return nullptr;
}

/// The scheduler reaches the Design only through its links.
void SetSchedulerLinks(bool toDesign)
{
    // Changes a copy of the current links, so links set by others survive the SetLinks call.
    RoutineManagerLinks links = RoutineManager::GetLinks();
    if (toDesign)
    {
        links.singletonEntity = []
        { return Design::GetInstance() ? Design::Get().GetSingletonEntity() : nullptr; };
        links.lookUpEntity = &Design::FindLive;
        links.markEntityDestroy = [](Entity* entity)
        {
            if (Design::GetInstance())
                Design::Get().MarkEntityDestroy(entity);
        };
        links.entityIds = QueueIds;
    }
    else
    {
        links.singletonEntity = nullptr;
        links.lookUpEntity = nullptr;
        links.markEntityDestroy = nullptr;
        links.entityIds = nullptr;
    }
    RoutineManager::SetLinks(links);
}
} // namespace

Design::Design()
{
    ASSERT_AT(s_instance == nullptr, "s_instance == nullptr", __FILE__, __LINE__);
    s_instance = this;

    // Before any singleton component exists. A Design made again in the same process finds
    // these pools switched already and leaves them as they are.
#define PT_SINGLETON_POOL(name, id, singleton)                                                               \
    if ((singleton) && name::s_pool.GetObjectsPerPage() != 1)                                                \
        name::s_pool.SetOneObjectPerPage();
    // Expands for ordinary rows too, but their false flag short-circuits the test: GameSettings is
    // switched, Move is not.
    PT_COMPONENT_TYPES(PT_SINGLETON_POOL)
#undef PT_SINGLETON_POOL

    SetSchedulerLinks(true);
}

Design::~Design()
{
    // Live entities must have been marked for destruction before the Design goes; nothing below
    // flags them.
    ASSERT_AT(m_entities.empty(), "m_entities.empty()", __FILE__, __LINE__);

    // Component blocks that no definition lists are owned by the map itself.
    for (auto& [name, component] : m_componentDefs)
        if (component && component->m_parent == nullptr)
            component->Release();
    m_componentDefs.clear();

    // Runs after the component loop, which still reads m_parent. Flagging releases nothing yet;
    // that happens in ReleaseFlaggedGameObjs.
    for (auto& [name, entityDef] : m_entityDefs)
        if (entityDef && !entityDef->IsDestroyed())
            entityDef->FlagForDeletion();
    m_entityDefs.clear();
    m_builtInEntityDefs.clear();

    if (m_singletonEntity && !m_singletonEntity->IsDestroyed())
        m_singletonEntity->FlagForDeletion();
    m_singletonEntity = nullptr;
    // Points at a component of the Singleton entity, so it is dropped together with it.
    m_singletonCreateEntity = nullptr;

    // The pools must still be there: released objects go back to them.
    ReleaseFlaggedGameObjs();
    // Comes after the release, so that objects merely waiting for it are not reported as leaks.
    ReportLeakedGameObjs();
    ShutdownTreeManager();

    SetSchedulerLinks(false);
    if (s_instance == this)
        s_instance = nullptr;
}

std::string Design::GetComponentName(ComponentType type)
{
    return GetComponentTypeName(type);
}

// Does nothing while no hook is set, so the Design also works without a tree manager.
void Design::ShutdownTreeManager()
{
    if (s_treeHooks.shutdown)
        s_treeHooks.shutdown();
}

// The caller must hold m_mutex exclusively: this writes both maps and the creation queue, which
// worker threads may reach at the same time.
Entity* Design::MakeEntityFrom(const Entity& source, EntityDef* parent, std::string name)
{
    Entity* entity = m_entityPool.Construct(source);
    entity->m_name = std::move(name);

    // The copied map holds the source's components; each becomes a pooled clone owned here.
    for (auto it = entity->m_components.begin(); it != entity->m_components.end();)
    {
        const Component* original = it->second;
        if (!original)
        {
            // A null entry is removed from mask and map together so that the two agree; erase
            // returns the next iterator, hence no increment on this path.
            entity->m_componentMask.reset(it->first);
            it = entity->m_components.erase(it);
            continue;
        }
        Component* clone = original->Clone();
        clone->m_parent = entity;
        clone->m_meta = original->m_meta;
        it->second = clone;
        ++it;
    }

    m_entities[entity->GetId()] = entity;
    m_parentEntityDefs[entity->GetId()] = parent;
    // Entities made before the Singleton's queue exists are entered in the maps but not queued.
    if (m_singletonCreateEntity)
        m_singletonCreateEntity->entityIds.push_back(entity->GetId());
    return entity;
}

// Numbers count up per definition: from a count of 0, a definition "Crate" gives "Crate_1", then
// "Crate_2". Destroying a clone does not lower the count.
Entity* Design::CloneEntity(EntityDef* entityDef)
{
    ASSERT_AT(entityDef != nullptr, "entityDef != nullptr", __FILE__, __LINE__);
    if (!entityDef)
        return nullptr;

    std::unique_lock lock(m_mutex);
    const unsigned number = ++m_cloneCounts[entityDef->GetId()];
    return MakeEntityFrom(*entityDef, entityDef, entityDef->m_name + "_" + std::to_string(number));
}

// GetEntityDef has released its shared lock by the time the other overload takes the exclusive
// one; holding both would deadlock.
Entity* Design::CloneEntity(const std::string& entityDefName)
{
    EntityDef* entityDef = GetEntityDef(entityDefName);
    return entityDef ? CloneEntity(entityDef) : nullptr;
}

// Keeps the source's name unchanged and takes no clone number, so a name look-up may then return
// either entity. A source without an entry in m_parentEntityDefs yields a copy with a null
// definition.
Entity* Design::CopyEntity(const Entity* entity)
{
    ASSERT_AT(entity != nullptr, "entity != nullptr", __FILE__, __LINE__);
    if (!entity)
        return nullptr;

    std::unique_lock lock(m_mutex);
    const auto parent = m_parentEntityDefs.find(entity->GetId());
    EntityDef* entityDef = parent == m_parentEntityDefs.end() ? nullptr : parent->second;
    return MakeEntityFrom(*entity, entityDef, entity->m_name);
}

Entity* Design::CopyEntity(unsigned id)
{
    const Entity* entity = LookUpEntity(id);
    return entity ? CopyEntity(entity) : nullptr;
}

namespace
{
/// Copies serialized values between the entity's components and the definition's components of
/// the same types, through the definition side's meta type. A type the definition lacks is
/// reported and skipped.
void CopyComponentValues(const Entity& entity, const EntityDef& entityDef, bool intoDefinition)
{
    // Walks the entity's components, so a type that only the definition has stays untouched in
    // both directions.
    for (const auto& [type, component] : entity.m_components)
    {
        Component* defComponent = entityDef.GetComponent(type);
        ASSERT_AT(defComponent != nullptr, "component != nullptr", __FILE__, __LINE__);
        if (!defComponent || !component)
            continue;
        const meta::ComponentType* meta = defComponent->m_meta;
        ASSERT_AT(meta != nullptr, "metadata != nullptr", __FILE__, __LINE__);
        if (!meta)
            continue;
        // Assign takes the source first and the target second; the two branches differ only in
        // that order.
        if (intoDefinition)
            meta->Assign(static_cast<const void*>(component), static_cast<void*>(defComponent));
        else
            meta->Assign(static_cast<const void*>(defComponent), static_cast<void*>(component));
    }
}
} // namespace

// Changes the definition in place: later clones start from the new values, while existing ones
// keep theirs. A null entity is caught by GetParentEntityDef, so the dereference below is reached
// only with a real one.
EntityDef* Design::ApplyToEntityDef(const Entity* entity)
{
    EntityDef* entityDef = GetParentEntityDef(entity);
    if (entityDef)
        CopyComponentValues(*entity, *entityDef, true);
    return entityDef;
}

EntityDef* Design::ApplyToEntityDef(unsigned id)
{
    const Entity* entity = LookUpEntity(id);
    return entity ? ApplyToEntityDef(entity) : nullptr;
}

// Returns the entity even when it has no definition and nothing was copied, so the result does not
// tell whether a revert took place.
Entity* Design::RevertToEntityDef(Entity* entity)
{
    if (const EntityDef* entityDef = GetParentEntityDef(entity))
        CopyComponentValues(*entity, *entityDef, false);
    return entity;
}

Entity* Design::RevertToEntityDef(unsigned id)
{
    Entity* entity = LookUpEntity(id);
    return entity ? RevertToEntityDef(entity) : nullptr;
}

// Testing and flagging under one exclusive lock lets only one of two threads marking the same
// entity go on to announce it. From then on look-ups by id miss it, although handlers still
// receive the pointer.
void Design::MarkEntityDestroy(Entity* entity)
{
    ASSERT_AT(entity != nullptr, "entity != nullptr", __FILE__, __LINE__);
    if (!entity)
        return;
    {
        std::unique_lock lock(m_mutex);
        // Marked once only: a second flag would release the entity twice.
        if (entity->IsDestroyed())
            return;
        // The pointer is compared as well as the id, so an entity that is not in the map cannot
        // remove another one's entries.
        const auto found = m_entities.find(entity->GetId());
        if (found != m_entities.end() && found->second == entity)
        {
            m_entities.erase(found);
            m_parentEntityDefs.erase(entity->GetId());
        }
        entity->FlagForDeletion();
    }
    // Without the lock: handlers may clone, copy or look up.
    RoutineManager::Get().OnEntityDestroyed(entity);
}

// Marking the same id twice is harmless: the first call took it out of the map, so the second
// finds nothing.
void Design::MarkEntityDestroy(unsigned id)
{
    if (Entity* entity = LookUpEntity(id))
        MarkEntityDestroy(entity);
}

Entity* Design::LookUpEntity(unsigned id) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_entities.find(id);
    return found == m_entities.end() ? nullptr : found->second;
}

// Id 0 is turned away before the instance is touched, so it means "no entity" without a lock or a
// search.
Entity* Design::FindLive(unsigned id)
{
    return id != 0 && s_instance ? s_instance->LookUpEntity(id) : nullptr;
}

Entity* Design::LookUpSerializedEntity(unsigned serializedId) const
{
    if (serializedId == 0)
        return nullptr;
    std::shared_lock lock(m_mutex);
    const auto found = m_serializedEntities.find(serializedId);
    return found == m_serializedEntities.end() ? nullptr : found->second;
}

EntityDef* Design::GetEntityDef(const std::string& name) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_entityDefs.find(name);
    return found == m_entityDefs.end() ? nullptr : found->second;
}

Component* Design::GetComponentDef(const std::string& name) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_componentDefs.find(name);
    return found == m_componentDefs.end() ? nullptr : found->second;
}

// Scans all live entities under the shared lock, so the cost grows with their number; prefer the
// id look-up where an id is known.
Entity* Design::GetEntity(const std::string& name) const
{
    std::shared_lock lock(m_mutex);
    for (const auto& [id, entity] : m_entities)
        if (entity->m_name == name)
            return entity;
    return nullptr;
}

// Null covers two cases: an entity with no entry, and one entered with a null definition.
EntityDef* Design::GetParentEntityDef(const Entity* entity) const
{
    if (!entity)
        return nullptr;
    std::shared_lock lock(m_mutex);
    const auto found = m_parentEntityDefs.find(entity->GetId());
    return found == m_parentEntityDefs.end() ? nullptr : found->second;
}

// Empties only the queue; the entities stay in the maps and are simply not announced from it.
void Design::DropCreationRequests()
{
    if (m_singletonCreateEntity)
    {
        std::unique_lock lock(m_mutex);
        m_singletonCreateEntity->entityIds.clear();
    }
}

// The definition is built and named before the lock is taken, so other threads can find it only
// once it is complete. The count of 0 makes its first clone number 1.
EntityDef* Design::NewEntityDef(const std::string& name)
{
    EntityDef* entityDef = m_entityDefPool.Construct();
    entityDef->m_name = name;
    std::unique_lock lock(m_mutex);
    m_entityDefs[name] = entityDef;
    m_cloneCounts[entityDef->GetId()] = 0;
    return entityDef;
}

