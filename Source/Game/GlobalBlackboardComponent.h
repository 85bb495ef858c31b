#pragma once
// What the enemies know of the players, and the named values that scripts and the boss trees
// share.

#include "Core/Component.h"
#include "Core/MetaTable.h"
#include "Game/PlayerData.h"

#include <string>
#include <unordered_map>
#include <vector>

#define PT_FIELDS_PlayerInfo(F)                                                                              \
    F(LUA, bool, alive, (false))                                                                             \
    F(LUA, bool, targetable, (true))                                                                         \
    /** How many enemies have this player as their target. */                                                \
    F(LUA, unsigned, targeted, (0u))                                                                         \
    F(LUA, unsigned, entityID, (0u))

// What the enemies know of one player. Plain data; not thread-safe.
struct CORE_API PlayerInfo
{
    PT_DECLARE_FIELDS(PT_FIELDS_PlayerInfo)
};

/// Tag name to value; a tag holds a plain value or an entity id.
using TaggedValues = std::unordered_map<std::string, int>;

#define PT_FIELDS_GlobalBlackboardComponent(F)                                                               \
    F(LUA, std::vector<PlayerInfo>, players, (std::vector<PlayerInfo>(MAX_PLAYERS)))                         \
    /** Reading an absent tag through the subscript inserts it with 0. */                                    \
    F(PLAIN, TaggedValues, taggedValues, ())

// The singleton blackboard that every behaviour tree and script sees. Changed only by the routine
// that declared write access to it; the map takes no lock.
class CORE_API GlobalBlackboardComponent : public Component
{
    PT_COMPONENT_BODY(GlobalBlackboardComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_GlobalBlackboardComponent)
};

#define PT_REGISTRATION_GLOBALBLACKBOARDCOMPONENT(R)                                                         \
    R(STRUCT, PlayerInfo, PlayerInfo, "PlayerInfo")                                                          \
    R(ARRAY, PlayerInfo, PlayerInfo, "vector<PlayerInfo>")                                                   \
    R(COMPONENT, GlobalBlackboardComponent, GlobalBlackboardComponent, "GlobalBlackboardComponent")
