#pragma once

#include "Audio/AudioComponent.h"
#include "Core/CreateEntity.h"
#include "Core/DestroyEntity.h"
#include "Core/Transform.h"
#include "Core/TreeAgents.h"
#include "Game/AnimationRequests.h"
#include "Game/Combat.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/Resources.h"
#include "Graphics/Render.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_WeaponManager(S, C)                                                                  \
    S(CreateEntity, createEntity, e_caWrite | e_caOptional, 1)                                               \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 2)                                             \
    C(Weapon, weapon, e_caWrite, 2)                                                                          \
    C(ResourceStore, resources, e_caWrite | e_caOptional, 0)                                                 \
    C(Inventory, inventory, e_caWrite | e_caOptional, 2)                                                     \
    C(Transform, transform, e_caWrite | e_caOptional, 3)                                                     \
    C(CharacterController, controller, e_caWrite | e_caOptional, 2)                                          \
    C(Collider const, collider, e_caRead | e_caOptional, -1)                                                 \
    C(AnimationController, animation, e_caWrite | e_caOptional, 1)                                           \
    C(AudioComponent, audio, e_caWrite | e_caOptional, 1)                                                    \
    C(Render, render, e_caWrite | e_caOptional, 2)
PT_ROUTINE_DECLARATIONS(WeaponManager)

// Runs one behaviour tree per weapon entity, for the character that holds it: ticked while the
// weapon is shooting, started over as soon as a run ends, and left where it is while the weapon
// rests. A weapon whose tree does not exist is reported once and stays idle. Any thread for Update;
// notifications on the main one.
class GAME_API WeaponManager : public GameRoutine<WeaponManagerDeclarations>
{
public:
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void Update(float dt) override;

    const TreeAgents& GetAgents() const { return m_agents; }

private:
    TreeAgents m_agents{WeaponManagerDeclarations::kName};
};
