#pragma once
// The gameplay components of resources: health and mana, and the timed buffs that change them.

#include "Audio/AudioComponent.h"
#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>
#include <vector>

#define PT_VALUES_ResourceType(V) V(e_rtHealth, 0) V(e_rtMana, 1) V(e_rtTotal, 2)
PT_DECLARE_ENUM(ResourceType, signed char, PT_VALUES_ResourceType)

#define PT_FIELDS_ResourceEntry(F)                                                                           \
    /** The most that current can hold. */                                                                   \
    F(SAVED, int, total, (0))                                                                                \
    /** Posted when a buff lowers the resource; PLAY_NOTHING posts nothing. */                               \
    F(SAVED, SFX_Event, decreaseSound, (PLAY_NOTHING))                                                       \
    F(SAVED, SFX_Event, increaseSound, (PLAY_NOTHING))                                                       \
    F(SAVED, bool, destroyOnEmpty, (false))                                                                  \
    F(LUA, int, current, (0))

// One resource of an entity (health or mana). Plain data; not thread-safe.
struct CORE_API ResourceEntry
{
    PT_DECLARE_FIELDS(PT_FIELDS_ResourceEntry)
};

#define PT_FIELDS_ResourceBuff(F)                                                                            \
    F(SAVED, ResourceType, type, (e_rtHealth))                                                               \
    /** Added to the resource each interval; negative is damage. */                                          \
    F(SAVED, int, amount, (0))                                                                               \
    F(SAVED, float, interval, (1.0f))                                                                        \
    F(SAVED, float, intervalLeft, (0.0f))                                                                    \
    /** Remaining life in seconds. */                                                                        \
    F(SAVED, float, expireTime, (0.0f))

// A timed change of one resource. Plain data; not thread-safe.
struct CORE_API ResourceBuff
{
    PT_DECLARE_FIELDS(PT_FIELDS_ResourceBuff)
};

#define PT_FIELDS_ResourceStore(F)                                                                           \
    F(SAVED, bool, scalesWithPlayers, (false))                                                               \
    /** Totals grow by y * n + total * x^n with n the active players less one. */                            \
    F(SAVED, glm::vec2, scaleFactor, (1.0f, 0.0f))                                                           \
    /** Indexed by ResourceType. */                                                                          \
    F(SAVED, std::vector<ResourceEntry>, resources, (std::vector<ResourceEntry>(e_rtTotal)))                 \
    F(LUA, std::vector<ResourceBuff>, resourceBuffs, ())                                                     \
    /** While above 0, buffs change nothing and explosions miss. */                                          \
    F(LUA, int, invincible, (0))

// An entity's resources and the buffs in force on them. Changed only by the routine that declared
// write access to it.
class CORE_API ResourceStore : public Component
{
    PT_COMPONENT_BODY(ResourceStore)
    PT_DECLARE_FIELDS(PT_FIELDS_ResourceStore)
};
