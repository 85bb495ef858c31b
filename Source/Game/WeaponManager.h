#pragma once

#include "Audio/AudioComponent.h"
#include "Core/CreateEntity.h"
#include "Core/DestroyEntity.h"
#include "Core/Transform.h"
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

// Runs one behaviour tree per weapon while the weapon is shooting.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API WeaponManager : public GameRoutine<WeaponManagerDeclarations>
{
public:
    void Update(float dt) override;
};
