#pragma once

#include "Core/CreateEntity.h"
#include "Core/DestroyEntity.h"
#include "Core/Transform.h"
#include "Game/Combat.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/Scanner.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_ProjectileManager(S, C)                                                              \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 5)                                             \
    S(CreateEntity, createEntity, e_caWrite | e_caOptional, 3)                                               \
    C(Projectile, projectile, e_caWrite, 1)                                                                  \
    C(Collider const, collider, e_caRead, -1)                                                                \
    C(Transform, transform, e_caWrite, -1)                                                                   \
    C(Weapon const, weapon, e_caRead | e_caOptional, -1)                                                     \
    C(Explode, explode, e_caWrite | e_caOptional, 0)                                                         \
    C(Scanner, scanner, e_caWrite | e_caOptional, 0)                                                         \
    C(Move, move, e_caWrite | e_caOptional, -1)
PT_ROUTINE_DECLARATIONS(ProjectileManager)

// Runs one behaviour tree per projectile.
// Its own work is not built yet: it keeps the scaffold's records and cached singletons. Any thread
// for Update; notifications on the main one.
class GAME_API ProjectileManager : public GameRoutine<ProjectileManagerDeclarations>
{
public:
    void Update(float dt) override;
};
