/*
 * Turns a destruction notice into clones: the entity's record leads to its Death component, and
 * each entry that wins its random draw is cloned and given the dying entity's position and
 * rotation.
 */
#include "Game/DeathRoutine.h"

#include "Core/Design.h"
#include "Core/GameStateManager.h"
#include "Core/Transform.h"

#include <cstdlib>

void DeathRoutine::Update(float) {}

void DeathRoutine::OnEntityDestroyed(Entity* entity)
{
    const GameStateManager* manager = GameStateManager::s_stateManager;
    // Without a manager the game counts as still running, so entries do spawn.
    const bool gameBeingDestroyed = manager && manager->IsGameBeingDestroyed();
    if (const Record* record = m_records.Find(entity->GetId()); record && !gameBeingDestroyed)
        Spawn(*record->death, *entity);
    // Called last, because the lookup above needs the entity's record still in m_records.
    GameRoutine::OnEntityDestroyed(entity);
}

void DeathRoutine::Spawn(const Death& death, const Entity& dying)
{
    Design* design = Design::GetInstance();
    const Transform* at = dying.GetComponent<Transform>();
    for (const DeathSpawn& entry : death.spawnEntity)
    {
        if (!entry.spawnedEntity)
            continue;
        // Each entry draws its own number in 0..1.
        const float r = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
        // At 0.25 a draw of 0.3 skips the entry and 0.2 spawns it; 0 still spawns on a draw of
        // exactly 0.
        if (entry.probability < r)
            continue;
        Entity* clone = design ? design->CloneEntity(entry.spawnedEntity) : nullptr;
        Transform* transform = clone ? clone->GetComponent<Transform>() : nullptr;
        // Without a place of the dying entity's, the clone stays where its prototype puts it.
        if (transform && at)
        {
            transform->pos = at->pos;
            transform->rotation = at->rotation;
        }
    }
}
