#pragma once

#include "Core/GameSettings.h"
#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Graphics/Render.h"

#include <array>

class EntityDef;

#define PT_DECLARATIONS_CreatePlayerRoutine(S, C)                                                            \
    S(PlayerDataComponent, playerData, e_caWrite | e_caOptional, 1)                                          \
    S(TransitionSettings, transition, e_caWrite | e_caOptional, 1)                                           \
    C(PlayerController, player, e_caWrite, 0)                                                                \
    C(Transform, transform, e_caWrite, 1)                                                                    \
    C(Render, render, e_caWrite, 0)
PT_ROUTINE_DECLARATIONS(CreatePlayerRoutine)

// Creates one character per joined player slot when a level starts, from the prototype of the
// slot's class, respawns a slot on request, marks a slot dead when its character goes and asks
// for the lost screen when the last player is gone. Any thread for Update; the hooks run on the
// main thread.
class GAME_API CreatePlayerRoutine : public GameRoutine<CreatePlayerRoutineDeclarations>
{
public:
    void Update(float dt) override;
    void OnEntityDestroyed(Entity* entity) override;

protected:
    void OnInitAppPrivate() override;
    void OnNewGamePrivate() override;
    void OnDestroyGamePrivate() override;

private:
    /// Clones the slot's character of that class at the position; nothing when the class has no
    /// prototype.
    void SpawnPlayer(unsigned slot, PlayerClass playerClass, const glm::vec3& position);
    /// Where the player of ring angle a (radians) starts.
    glm::vec3 RingPosition(float a) const;

    /// The prototypes "PLAYER_KNIGHT", "PLAYER_ARCHER" and "PLAYER_NINJA", by PlayerClass.
    std::array<EntityDef*, 3> m_classDefs{};
};
