#pragma once
// The player slots: which class each player plays, whether it has joined, died or asked to
// respawn, and where players spawn.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>
#include <vector>

class Entity;

/// Player slots; a `playerNum` of MAX_PLAYERS names no slot.
inline constexpr unsigned MAX_PLAYERS = 4;

#define PT_VALUES_PlayerClass(V) V(pc_Knight, 0) V(pc_Archer, 1) V(pc_Ninja, 2) V(pc_Random, 3)
PT_DECLARE_ENUM(PlayerClass, signed char, PT_VALUES_PlayerClass)

#define PT_FIELDS_PlayerData(F)                                                                              \
    F(LUA, PlayerClass, m_class, (pc_Random))                                                                \
    F(LUA, bool, joined, (false))                                                                            \
    F(LUA, bool, dead, (false))                                                                              \
    /** A request to spawn the slot's character at respawnLoc; cleared once it is cloned. */                 \
    F(LUA, bool, respawn, (false))                                                                           \
    F(LUA, glm::vec3, respawnLoc, (0.0f))                                                                    \
    F(LUA, int, m_playerNum, (-1))                                                                           \
    /** Entity id of the slot's character, written when it spawns. */                                        \
    F(LUA, unsigned, m_playerID, (0u))                                                                       \
    F(LUA, bool, m_inputActive, (true))

// One player slot. Written by the player-spawning routine, read by the routines and tree leaves
// that look for players; not thread-safe.
struct CORE_API PlayerData
{
    PT_DECLARE_FIELDS(PT_FIELDS_PlayerData)
};

#define PT_FIELDS_PlayerDataComponent(F)                                                                     \
    F(LUA, std::vector<PlayerData>, m_playerDataArray, (std::vector<PlayerData>(MAX_PLAYERS)))               \
    /** Characters spawned so far. */                                                                        \
    F(LUA, unsigned, m_activePlayers, (0u))                                                                  \
    F(LUA, glm::vec3, m_avgPlayerPosn, (0.0f))                                                               \
    F(SAVED, float, m_maxPlayerDistance, (30.0f))                                                            \
    F(SAVED, glm::vec3, m_spawnPos, (0.0f))                                                                  \
    F(SAVED, float, m_spawnDistance, (1.0f))                                                                 \
    /** Written to files as an entity id. */                                                                 \
    F(SAVED, Entity*, m_spawnLocation, (nullptr))

// The singleton holding the four player slots and the spawn settings. Changed only by the routine
// that declared write access to it.
class CORE_API PlayerDataComponent : public Component
{
    PT_COMPONENT_BODY(PlayerDataComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_PlayerDataComponent)
};

#define PT_REGISTRATION_PLAYERDATA(R)                                                                        \
    R(ENUM, PlayerClass, PlayerClass, "PlayerClass")                                                         \
    R(STRUCT, PlayerData, PlayerData, "PlayerData")                                                          \
    R(ARRAY, PlayerData, PlayerData, "vector<PlayerData>")                                                   \
    R(COMPONENT, PlayerDataComponent, PlayerDataComponent, "PlayerDataComponent")
