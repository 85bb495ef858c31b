#pragma once

#include "Core/DestroyEntity.h"
#include "Game/Combat.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"

#include <array>

#define PT_DECLARATIONS_InventoryManager(S, C)                                                               \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 1)                                             \
    C(Inventory, inventory, e_caWrite, 1)                                                                    \
    /** The type of the weapon entities' component; the processed entities need none. */                     \
    C(Weapon, weapon, e_caWrite | e_caOptional, 1)
PT_ROUTINE_DECLARATIONS(InventoryManager)

// Gives every character with an Inventory its four weapons: clones them when the character is
// announced and makes it their owner, switches on the weapon of the chosen attack every frame, and
// destroys them with the character. Any thread for Update; notifications on the main one.
class GAME_API InventoryManager : public GameRoutine<InventoryManagerDeclarations>
{
public:
    void Update(float dt) override;
    /// Clones the four weapons.
    void OnEntityCreated(Entity* entity) override;
    /// Queues the weapons for destruction.
    void OnEntityDestroyed(Entity* entity) override;

private:
    /// The ids of the weapons cloned for a character, by attack type; 0 where none was.
    using WeaponIds = std::array<unsigned, e_atTotal>;

    /// Kept beside the records: the ids stay right even when a weapon went before its owner.
    EntityRecords<WeaponIds> m_weaponIds;
};
