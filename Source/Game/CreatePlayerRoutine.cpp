/*
 * Puts the players into the game and keeps the number still alive in the shared
 * PlayerDataComponent. Prototypes are looked up at application start; a new game clones one for
 * each joined slot, and Update clones again for slots that ask to respawn. Destroying a player
 * that belongs to a slot lowers the number, and reaching zero starts the transition to the lost
 * state. Ending the game resets the slots but keeps who joined and as which class.
 */
#include "Game/CreatePlayerRoutine.h"

#include "Base/AssertHandler.h"
#include "Core/Design.h"
#include "Core/GameStateManager.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace
{
/// The players stand a quarter turn apart on the spawn ring.
constexpr float kRingStep = std::numbers::pi_v<float> / 2.0f;
constexpr float kLostTransitionTime = 2.0f;

bool IsGameBeingDestroyed()
{
    return GameStateManager::s_stateManager && GameStateManager::s_stateManager->IsGameBeingDestroyed();
}
} // namespace

void CreatePlayerRoutine::OnInitAppPrivate()
{
    Design* design = Design::GetInstance();
    const char* const names[] = {"PLAYER_KNIGHT", "PLAYER_ARCHER", "PLAYER_NINJA"};
    // The names must stay in PlayerClass order, because SpawnPlayer uses the class itself as the
    // index.
    for (int i = 0; i < 3; ++i)
        m_classDefs[i] = design ? design->GetEntityDef(names[i]) : nullptr;
    ASSERT_AT(m_classDefs[pc_Knight] != nullptr, "m_classDefs[PlayerClass::pc_Knight] != nullptr", __FILE__,
              __LINE__);
    ASSERT_AT(m_classDefs[pc_Archer] != nullptr, "m_classDefs[PlayerClass::pc_Archer] != nullptr", __FILE__,
              __LINE__);
    ASSERT_AT(m_classDefs[pc_Ninja] != nullptr, "m_classDefs[PlayerClass::pc_Ninja] != nullptr", __FILE__,
              __LINE__);
}

void CreatePlayerRoutine::OnNewGamePrivate()
{
    PlayerDataComponent* playerData = m_singletons.playerData;
    if (!playerData)
        return;
    std::vector<PlayerData>& slots = playerData->m_playerDataArray;

    // Without any joined slot the first player plays the knight.
    playerData->m_activePlayers = 0;
    // Counted afresh before spawning, since OnEntityDestroyed counts down from this number.
    for (const PlayerData& slot : slots)
        playerData->m_activePlayers += slot.joined ? 1u : 0u;
    if (playerData->m_activePlayers == 0 && !slots.empty())
    {
        slots[0].joined = true;
        slots[0].m_playerNum = 0;
        slots[0].m_class = pc_Knight;
        playerData->m_activePlayers = 1;
    }

    float angle = 0.0f;
    for (unsigned i = 0; i < slots.size() && i < MAX_PLAYERS; ++i)
    {
        PlayerData& slot = slots[i];
        if (!slot.joined)
            continue;
        slot.dead = false;
        // The roll stays in the slot, for respawns and later levels.
        if (slot.m_class == pc_Random)
            slot.m_class = static_cast<PlayerClass>(std::rand() % 3);
        SpawnPlayer(i, slot.m_class, RingPosition(angle));
        // Advances only for joined slots, so slots 0 and 2 alone stand at zero and a quarter turn,
        // without a gap.
        angle += kRingStep;
    }
}

// Angle zero lies on +y and a quarter turn on +x: around the origin with radius 5, the first
// player gets (0, 5) and the second (5, 0). A location's x and y scales act as separate radii, so
// the ring may be an ellipse. Needs playerData to be non-null, which the caller has checked.
glm::vec3 CreatePlayerRoutine::RingPosition(float a) const
{
    const PlayerDataComponent& playerData = *m_singletons.playerData;
    const Entity* location = playerData.m_spawnLocation;
    if (const Transform* t = location ? location->GetComponent<Transform>() : nullptr)
        return {t->pos.x + t->scale.x * std::sin(a), t->pos.y + t->scale.y * std::cos(a), t->pos.z};
    // A spawn location without a Transform gives no ring of its own.
    const glm::vec3& centre = playerData.m_spawnPos;
    const float radius = playerData.m_spawnDistance;
    return {centre.x + radius * std::sin(a), centre.y + radius * std::cos(a), centre.z};
}

void CreatePlayerRoutine::SpawnPlayer(unsigned slot, PlayerClass playerClass, const glm::vec3& position)
{
    Design* design = Design::GetInstance();
    // The range test guards the array index; any other class leaves the prototype null and nothing
    // spawns.
    EntityDef* prototype =
        playerClass >= pc_Knight && playerClass <= pc_Ninja ? m_classDefs[playerClass] : nullptr;
    Entity* player = design && prototype ? design->CloneEntity(prototype) : nullptr;
    if (!player)
        return;

    // The clone is announced at the end of the frame, so these values are in place before any
    // routine sees it.
    if (Render* render = player->GetComponent<Render>())
        render->prototype.materialName = "Player" + std::to_string(slot + 1) + "_Material";
    m_singletons.playerData->m_playerDataArray[slot].m_playerID = player->GetId();
    // OnEntityDestroyed finds the way back to the slot through this number.
    if (PlayerController* controller = player->GetComponent<PlayerController>())
        controller->playerNum = slot;
    if (Transform* transform = player->GetComponent<Transform>())
        transform->pos = position;
}

void CreatePlayerRoutine::Update(float)
{
    PlayerDataComponent* playerData = m_singletons.playerData;
    if (!playerData)
        return;
    for (unsigned i = 0; i < playerData->m_playerDataArray.size() && i < MAX_PLAYERS; ++i)
    {
        PlayerData& slot = playerData->m_playerDataArray[i];
        if (!slot.respawn)
            continue;
        // Cleared before spawning, so one request gives one clone. The increment offsets the
        // decrement made when the player was destroyed.
        slot.respawn = false;
        ++playerData->m_activePlayers;
        SpawnPlayer(i, slot.m_class, slot.respawnLoc);
    }
}

void CreatePlayerRoutine::OnEntityDestroyed(Entity* entity)
{
    const Record* record = m_records.Find(entity->GetId());
    PlayerDataComponent* playerData = m_singletons.playerData;
    // Players removed while the game is torn down must not count as a defeat.
    if (record && playerData && !IsGameBeingDestroyed())
    {
        // A player placed directly in a level names no slot and is no player of the table.
        const unsigned slot = record->player->playerNum;
        if (slot < MAX_PLAYERS && slot < playerData->m_playerDataArray.size())
        {
            playerData->m_playerDataArray[slot].dead = true;
            // The test for zero keeps the unsigned count from wrapping. With two players, the
            // first death leaves 1 and the second 0, which starts the transition.
            if (playerData->m_activePlayers > 0 && --playerData->m_activePlayers == 0 &&
                m_singletons.transition)
            {
                m_singletons.transition->toState = e_playerLost;
                m_singletons.transition->timer = kLostTransitionTime;
                m_singletons.transition->targetAlpha = 1.0f;
            }
        }
    }
    // Comes last, once the record is no longer needed.
    GameRoutine::OnEntityDestroyed(entity);
}

void CreatePlayerRoutine::OnDestroyGamePrivate()
{
    PlayerDataComponent* playerData = m_singletons.playerData;
    if (!playerData)
        return;
    // Until a new location is set, RingPosition falls back to m_spawnPos and m_spawnDistance.
    playerData->m_spawnLocation = nullptr;
    playerData->m_activePlayers = 0;
    for (PlayerData& slot : playerData->m_playerDataArray)
    {
        slot.m_inputActive = true;
        slot.m_playerID = 0;
        slot.dead = false;
        playerData->m_activePlayers += slot.joined ? 1u : 0u;
    }
}
