#include "Game/InventoryManager.h"

#include "Core/Design.h"
#include "Core/GameStateManager.h"

void InventoryManager::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    Inventory& inventory = *m_records.Find(entity->GetId())->inventory;
    WeaponIds& ids = m_weaponIds.Insert(entity->GetId());
    Design* design = Design::GetInstance();

    // Always new weapons: a copied character holds its source's.
    inventory.weapons.assign(e_atTotal, nullptr);
    for (int slot = 0; slot < e_atTotal; ++slot)
    {
        EntityDef* prototype =
            slot < static_cast<int>(inventory.weaponNames.size()) ? inventory.weaponNames[slot] : nullptr;
        Entity* clone = design && prototype ? design->CloneEntity(prototype) : nullptr;
        inventory.weapons[slot] = clone;
        ids[slot] = clone ? clone->GetId() : 0u;
        // The clone is announced at the next creation step, so its owner is known by then.
        if (Weapon* weapon =
                clone ? static_cast<Weapon*>(clone->GetComponent(DeclaredType(ComponentRow::weapon)))
                      : nullptr)
            weapon->owner = entity;
    }
}

void InventoryManager::OnEntityDestroyed(Entity* entity)
{
    // While the whole game goes every weapon goes with it; a request left in the queue could
    // name an entity of the next level, whose ids start again.
    const GameStateManager* manager = GameStateManager::s_stateManager;
    const bool gameBeingDestroyed = manager && manager->IsGameBeingDestroyed();
    const WeaponIds* ids = m_weaponIds.Find(entity->GetId());
    if (ids && m_singletons.destroyEntity && !gameBeingDestroyed)
    {
        for (const unsigned id : *ids)
            if (id != 0)
                m_singletons.destroyEntity->entityIds.push_back(id);
    }
    m_weaponIds.Erase(entity->GetId());
    GameRoutine::OnEntityDestroyed(entity);
}

void InventoryManager::Update(float)
{
    const Design* design = Design::GetInstance();
    const ComponentType weaponType = DeclaredType(ComponentRow::weapon);
    for (auto& [id, record] : m_records)
    {
        // There are four weapon slots; any other attack type switches nothing on.
        const int attack = record.inventory->currentAttackType;
        if (attack < 0 || attack >= e_atTotal || !design)
            continue;
        const WeaponIds* ids = m_weaponIds.Find(id);
        Entity* weaponEntity = ids ? design->LookUpEntity((*ids)[attack]) : nullptr;
        if (auto* weapon =
                weaponEntity ? static_cast<Weapon*>(weaponEntity->GetComponent(weaponType)) : nullptr)
            weapon->shooting = true;
    }
}
