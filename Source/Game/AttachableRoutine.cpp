#include "Game/AttachableRoutine.h"

void AttachableRoutine::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    const unsigned id = entity->GetId();
    const Record& record = *m_records.Find(id);
    Attachable& attachable = *record.attachable;
    Release(id);

    // Without a parent there is nothing to ride on.
    Entity* parent = attachable.pOtherEntity;
    if (!parent)
    {
        if (m_singletons.destroyEntity)
            m_singletons.destroyEntity->entityIds.push_back(id);
        return;
    }
    parent->AddRef();
    m_parents[id] = parent;
    if (const Transform* at = parent->GetComponent<Transform>())
        attachable.offset = record.transform->pos - at->pos;
}

void AttachableRoutine::OnEntityDestroyed(Entity* entity)
{
    Release(entity->GetId());
    GameRoutine::OnEntityDestroyed(entity);
}

void AttachableRoutine::Update(float)
{
    for (auto& [id, record] : m_records)
    {
        const Attachable& attachable = *record.attachable;
        const auto held = m_parents.find(id);
        const Entity* parent = held == m_parents.end() || !attachable.pOtherEntity ? nullptr : held->second;

        // Queued every frame until it is gone; without destroyWithParent it stays where it is.
        if (!parent || parent->IsDestroyed())
        {
            if (attachable.destroyWithParent && m_singletons.destroyEntity)
                m_singletons.destroyEntity->entityIds.push_back(id);
            continue;
        }
        if (const Transform* at = parent->GetComponent<Transform>())
            record.transform->pos = at->pos + attachable.offset;
    }
}

void AttachableRoutine::Release(unsigned id)
{
    const auto held = m_parents.find(id);
    if (held == m_parents.end())
        return;
    // The last reference of a parent released at the end of its frame is this one.
    Entity* parent = held->second;
    m_parents.erase(held);
    if (parent->RemoveRef() <= 0)
        parent->DeleteSelf();
}
