#pragma once

#include "Audio/AudioComponent.h"
#include "Core/Transform.h"
#include "Game/Combat.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/GlobalBlackboardComponent.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Graphics/CameraComponent.h"
#include "Windows/InputData.h"

#define PT_DECLARATIONS_PlayerControllerRoutine(S, C)                                                        \
    S(InputData const, input, e_caRead | e_caOptional, -1)                                                   \
    S(CameraComponent, camera, e_caWrite | e_caOptional, 3)                                                  \
    S(PlayerDataComponent, playerData, e_caWrite | e_caOptional, 2)                                          \
    S(GlobalBlackboardComponent, globalBlackboard, e_caWrite | e_caOptional, 0)                              \
    C(PlayerController, player, e_caWrite, 1)                                                                \
    C(CharacterController, controller, e_caWrite, 0)                                                         \
    C(Inventory, inventory, e_caWrite | e_caOptional, 0)                                                     \
    /** Declared for its place among the routines; never touched. */                                         \
    C(Weapon, weapon, e_caWrite | e_caOptional, 0)                                                           \
    C(AudioComponent, audio, e_caWrite | e_caOptional, 0)                                                    \
    C(Transform const, transform, e_caRead, 2)
PT_ROUTINE_DECLARATIONS(PlayerControllerRoutine)

// Turns the keyboard, or one game controller per player, into the move, jump and attack requests
// of the players' characters, keeps the living players in the global blackboard, and hands the
// camera's horizontal axes to every player. Any thread for Update; notifications on the main one.
class GAME_API PlayerControllerRoutine : public GameRoutine<PlayerControllerRoutineDeclarations>
{
public:
    void Update(float dt) override;
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;

    /// Players entered in the blackboard's table.
    int GetPlayerCount() const { return m_playerCount; }

protected:
    void OnInitAppPrivate() override;
    void OnDestroyGamePrivate() override;

private:
    void UpdateCentroid();
    void MapKeyboard(Record& record);
    void MapController(Record& record);
    void CopyCameraAxes();

    int m_playerCount = 0;
};
