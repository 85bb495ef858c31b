#pragma once

#include "AI/AIComponent.h"
#include "Audio/AudioComponent.h"
#include "Core/DestroyEntity.h"
#include "Core/GameSettings.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Game/PulsorComponent.h"
#include "Game/Resources.h"

namespace Gameplay
{
#define PT_DECLARATIONS_ResourceManager(S, C)                                                                \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 7)                                             \
    S(GameSettings, settings, e_caWrite | e_caOptional, 4)                                                   \
    S(PlayerDataComponent const, playerData, e_caRead | e_caOptional, -1)                                    \
    C(ResourceStore, resources, e_caWrite, 3)                                                                \
    /** An entity with a PlayerController is a player. */                                                    \
    C(PlayerController const, player, e_caRead | e_caOptional, -1)                                           \
    /** Declared for its place among the routines; never touched. */                                         \
    C(AIComponent, ai, e_caWrite | e_caOptional, 0)                                                          \
    C(PulsorComponent, pulsor, e_caWrite | e_caOptional, 1)                                                  \
    C(AudioComponent, audio, e_caWrite | e_caOptional, 4)
PT_ROUTINE_DECLARATIONS(ResourceManager)

// Keeps the health and mana of every entity with a ResourceStore: scales enemy totals with the
// players, fills the resources, applies the buffs that other routines queue (all damage is a
// negative buff), plays their sounds, pulses a hurt entity, destroys one that runs empty when its
// store asks for it, and serves the god-mode and kill-all cheats. It shares only its name with
// the renderer's resource manager. Any thread for Update; notifications on the main one.
class GAME_API ResourceManager : public GameRoutine<ResourceManagerDeclarations>
{
public:
    void Update(float dt) override;
    /// Scales and fills the store; a player becomes the settings' player entity.
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;

private:
    void ApplyBuffs(Record& record, float dt, bool godMode);
    /// The kill cheat, then destruction of a store that ran empty where it asks for it.
    void CheckResources(unsigned id, Record& record, bool killAll);
};
} // namespace Gameplay
