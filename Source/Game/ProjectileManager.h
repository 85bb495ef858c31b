#pragma once

#include "Core/CreateEntity.h"
#include "Core/DestroyEntity.h"
#include "Core/Transform.h"
#include "Core/TreeAgents.h"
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

// Runs one behaviour tree per projectile, ticked every update and started over as soon as a run
// ends; the scanner its leaves made goes with the projectile. A projectile whose tree does not
// exist is reported once and stays idle. Any thread for Update; notifications on the main one.
class GAME_API ProjectileManager : public GameRoutine<ProjectileManagerDeclarations>
{
public:
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void Update(float dt) override;

    const TreeAgents& GetAgents() const { return m_agents; }

private:
    TreeAgents m_agents{ProjectileManagerDeclarations::kName};
};
