#include "Game/WeaponManager.h"

void WeaponManager::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);

    // The tree acts for the character holding the weapon, which the inventory set before this
    Weapon& weapon = *m_records.Find(entity->GetId())->weapon;
    m_agents.StartAgent(weapon, *entity, *this,
                        [&](Blackboard& blackboard)
                        {
                            Entity* owner = weapon.owner;
                            blackboard.weapon = &weapon;
                            blackboard.owner = owner;
                            blackboard.audio = owner ? owner->GetComponent<AudioComponent>() : nullptr;
                            blackboard.inventory = owner ? owner->GetComponent<Inventory>() : nullptr;
                            blackboard.createEntity = m_singletons.createEntity;
                        });
}

void WeaponManager::OnEntityDestroyed(Entity* entity)
{
    if (const Record* record = m_records.Find(entity->GetId()))
        m_agents.ReleaseAgent(*record->weapon);
    GameRoutine::OnEntityDestroyed(entity);
}

void WeaponManager::Update(float dt)
{
    // A weapon at rest keeps its task and status until it shoots again
    for (auto& [id, record] : m_records)
        if (record.weapon->shooting)
            TreeAgents::TickAgent(*record.weapon, dt);
}
