/*
 * Ties each projectile record to a behaviour-tree agent that starts with the entity, is ticked
 * from Update and is released before the entity goes.
 */
#include "Game/ProjectileManager.h"

void ProjectileManager::OnEntityCreated(Entity* entity)
{
    // Comes first because the record it adds is dereferenced unchecked below.
    GameRoutine::OnEntityCreated(entity);
    Projectile& projectile = *m_records.Find(entity->GetId())->projectile;
    m_agents.StartAgent(projectile, *entity, *this,
                        [&](Blackboard& blackboard) { blackboard.projectile = &projectile; });
}

void ProjectileManager::OnEntityDestroyed(Entity* entity)
{
    // The release also sends the projectile's scanner after it
    if (const Record* record = m_records.Find(entity->GetId()))
        m_agents.ReleaseAgent(*record->projectile);
    GameRoutine::OnEntityDestroyed(entity);
}

void ProjectileManager::Update(float dt)
{
    for (auto& [id, record] : m_records)
        TreeAgents::TickAgent(*record.projectile, dt);
}
