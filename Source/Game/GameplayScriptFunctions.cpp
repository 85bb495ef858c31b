/*
 * Lets Lua scripts act on the game through free functions that hold no state of their own beyond a
 * set of names already reported. Calls fetch their singleton afresh and fall through to null, 0 or
 * no effect when it is absent. Much of the work is only requested here: destruction, sounds,
 * healing, respawns and the win transition are written into queues or fields for other code to
 * pick up. Player functions walk the slot array and turn each stored id into an entity at the
 * moment of use, so no entity pointer is kept between calls.
 */
#include "Game/GameplayScriptFunctions.h"

#include "Audio/AudioComponent.h"
#include "Base/AssertHandler.h"
#include "Core/DestroyEntity.h"
#include "Core/GameSettings.h"
#include "Game/GlobalBlackboardComponent.h"
#include "Game/LiveEntities.h"
#include "Game/PlayerData.h"
#include "Graphics/ShadowBufferComponent.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <string>

namespace
{
/// Degrees to radians as a float, as the engine has always rounded it.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kWinTransitionTime = 1.0f;
constexpr int kRespawnHealth = 100;
constexpr const char* kHealthBurstName = "EMITTER_HEALTH_BURST";
/// Where each slot's player respawns, around the point asked for.
const glm::vec3 kRespawnOffsets[MAX_PLAYERS] = {{0, 4, 2}, {4, 0, 2}, {-4, 0, 2}, {0, -4, 2}};

// Hands out the slot array with its usable length. Without the singleton the count is 0, so
// callers can loop or range-check without testing the pointer.
PlayerData* Slots(std::size_t& count)
{
    PlayerDataComponent* players = GameplayScript::GetSingleton<PlayerDataComponent>();
    // The cap at MAX_PLAYERS also keeps a slot index valid for kRespawnOffsets, which has exactly
    // that many entries.
    count = players ? std::min<std::size_t>(players->m_playerDataArray.size(), MAX_PLAYERS) : 0;
    return players ? players->m_playerDataArray.data() : nullptr;
}

/// A clone of the prototype, or null after one report per prototype name.
Entity* Clone(const char* prototype)
{
    Design* design = Design::GetInstance();
    // Building a std::string from a null pointer is undefined, so a null name is replaced first.
    const std::string name = prototype ? prototype : "";
    Entity* clone = design ? design->CloneEntity(name) : nullptr;
    if (!clone && design)
    {
        // Scripts run on one thread at a time, but this set outlives any one of them.
        static std::mutex mutex;
        static std::set<std::string> reported;
        std::lock_guard lock(mutex);
        // insert().second is true only the first time a name goes in, so a script that asks for
        // the same absent prototype every frame produces one report.
        if (reported.insert(name).second)
            Base::ReportProblem("A script asked for a clone of \"" + Base::ReportName(name) +
                                "\", which the design does not hold: nothing was created");
    }
    return clone;
}

// Accepts null and entities without a Transform, so the result of Clone can be passed straight in.
void PlaceAt(Entity* entity, const glm::vec3& position)
{
    if (Transform* transform = entity ? entity->GetComponent<Transform>() : nullptr)
        transform->pos = position;
}

/// The low byte of an event number, as the one-byte event enums hold it.
template <class Event> Event LowByte(unsigned event)
{
    // Higher bits are dropped and the byte is read as signed: 0x105 becomes 5, 200 becomes -56 and
    // 0xFF becomes -1.
    return static_cast<Event>(static_cast<signed char>(event & 0xFFu));
}
} // namespace

namespace GameplayScript
{
ResourceEntry* GetResourceEntry(ResourceStore* store, int index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (!store || index < 0 || static_cast<std::size_t>(index) >= store->resources.size())
        return nullptr;
    // Points at the store's own entry, so what a script writes through it changes the store.
    return &store->resources[index];
}

Entity* GetScriptEntityByIndex(ScriptComponent* script, unsigned index)
{
    if (!script || index >= script->scriptTargets.size())
        return nullptr;
    // The Script routine holds a reference to every target, so one destroyed since is still there
    // to be asked.
    Entity* target = script->scriptTargets[index];
    return target && !target->IsDestroyed() ? target : nullptr;
}

// Counts destroyed targets too, so a script looping up to this number must expect null from
// GetScriptEntityByIndex for some of them.
int GetScriptEntityCount(ScriptComponent* script)
{
    return script ? static_cast<int>(script->scriptTargets.size()) : 0;
}

CameraBehavior* NewCameraBehavior()
{
    CameraComponent* camera = GetSingleton<CameraComponent>();
    // The new behavior is on the stack before the script has filled it in. The pointer refers to
    // the stack's own element and must not be used after that element is popped or the stack is
    // cleared.
    return camera ? &camera->behaviorStack.emplace_back() : nullptr;
}

CameraBehavior* GetDefaultCameraBehavior()
{
    CameraComponent* camera = GetSingleton<CameraComponent>();
    return camera ? &camera->defaultBehavior : nullptr;
}

void ResetCameraBehaviorToDefault()
{
    if (CameraComponent* camera = GetSingleton<CameraComponent>())
        camera->behaviorStack.clear();
}

void PopCameraBehavior()
{
    CameraComponent* camera = GetSingleton<CameraComponent>();
    // Popping an empty container is undefined, so a surplus pop from a script does nothing.
    if (camera && !camera->behaviorStack.empty())
        camera->behaviorStack.pop_back();
}

Entity* CreateEntityFromLua(const char* prototype, float x, float y, float z)
{
    Entity* clone = Clone(prototype);
    PlaceAt(clone, glm::vec3(x, y, z));
    return clone;
}

Entity* CreateEntityFromLuaWithOrientationDeg(const char* prototype, float x, float y, float z, float a,
                                              float b, float c)
{
    Entity* clone = CreateEntityFromLua(prototype, x, y, z);
    Transform* transform = clone ? clone->GetComponent<Transform>() : nullptr;
    // A clone without a Transform is still returned, just neither placed nor turned.
    if (!transform)
        return clone;

    // Half angles in single precision, their sines and cosines in double.
    const float ha = a * kDegreesToRadians * 0.5f;
    const float hb = b * kDegreesToRadians * 0.5f;
    const float hc = c * kDegreesToRadians * 0.5f;
    const float ca = static_cast<float>(std::cos(static_cast<double>(ha)));
    const float sa = static_cast<float>(std::sin(static_cast<double>(ha)));
    const float cb = static_cast<float>(std::cos(static_cast<double>(hb)));
    const float sb = static_cast<float>(std::sin(static_cast<double>(hb)));
    const float cc = static_cast<float>(std::cos(static_cast<double>(hc)));
    const float sc = static_cast<float>(std::sin(static_cast<double>(hc)));
    // The product of the three half-angle turns, with x applied first, then y, then z. For angles
    // (0, 0, 90) the half angle is 45 degrees, so w and qz are both about 0.7071 and qx and qy are
    // 0.
    const float w = ca * cb * cc + sa * sb * sc;
    const float qx = sa * cb * cc - ca * sb * sc;
    const float qy = ca * sb * cc + sa * cb * sc;
    const float qz = ca * cb * sc - sa * sb * cc;
    transform->rotation = glm::quat(w, qx, qy, qz);
    return clone;
}

void DestroyEntityFromLuaFromID(unsigned id)
{
    // Unchecked: the end-of-frame destruction finds nothing for an id that names no entity.
    if (DestroyEntity* destroy = GetSingleton<DestroyEntity>())
        destroy->entityIds.push_back(id);
}

void DestroyEntityFromLua(Entity* entity)
{
    if (entity)
        DestroyEntityFromLuaFromID(entity->GetId());
}

void WinGameFromLua()
{
    if (TransitionSettings* transition = GetSingleton<TransitionSettings>())
    {
        transition->toState = e_playerWon;
        transition->timer = kWinTransitionTime;
        transition->targetAlpha = 1.0f;
    }
}

unsigned GetEntityIDFromLua(Entity* entity)
{
    // 0 stands for no entity, the same value the blackboard functions store for a null entity and
    // return for an absent tag.
    return entity ? entity->GetId() : 0u;
}

// The input flag is set on every slot, joined or not, while the invincibility count needs a player
// entity with a ResourceStore. Calls add up: two with false raise the count by 2, and it takes two
// with true to bring it back.
void SetAllPlayerInputActive(bool active)
{
    std::size_t count = 0;
    PlayerData* slots = Slots(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        slots[i].m_inputActive = active;
        const Entity* player = LiveEntities::Find(slots[i].m_playerID);
        ResourceStore* store = player ? player->GetComponent<ResourceStore>() : nullptr;
        if (!store)
            continue;
        // Giving input back only undoes a taking away: a counter below 0 would leave the player
        // invincible for good.
        if (!active)
            ++store->invincible;
        else if (store->invincible > 0)
            --store->invincible;
    }
}

Entity* GetActivePlayer(int slot)
{
    // Checks only the upper bound; a negative slot is caught by the test below, which also covers
    // an array shorter than MAX_PLAYERS.
    ASSERT_AT(!(slot > 3), "index < MAX_PLAYERS", "..\\Source\\Game\\GameplayScriptFunctions", 282);
    std::size_t count = 0;
    const PlayerData* slots = Slots(count);
    if (slot < 0 || static_cast<std::size_t>(slot) >= count || !slots[slot].joined)
        return nullptr;
    return LiveEntities::Find(slots[slot].m_playerID);
}

void SetTaggedEntityInGlobalBlackboard(const char* tag, Entity* entity)
{
    SetTaggedValueInGlobalBlackboard(tag, entity ? entity->GetId() : 0u);
}

void SetTaggedValueInGlobalBlackboard(const char* tag, unsigned value)
{
    // The map holds ints, and the getter casts back, so ids above the int range survive the round
    // trip.
    if (GlobalBlackboardComponent* blackboard = GetSingleton<GlobalBlackboardComponent>())
        blackboard->taggedValues[tag ? tag : ""] = static_cast<int>(value);
}

Entity* GetTaggedEntityInGlobalBlackboard(const char* tag)
{
    // Plain values and entity ids share one map, so a tag last set to the plain value 7 is looked
    // up here as entity 7.
    return LiveEntities::Find(GetTaggedValueInGlobalBlackboard(tag));
}

unsigned GetTaggedValueInGlobalBlackboard(const char* tag)
{
    const GlobalBlackboardComponent* blackboard = GetSingleton<GlobalBlackboardComponent>();
    if (!blackboard)
        return 0u;
    // Never through the subscript, which would insert the tag.
    const auto found = blackboard->taggedValues.find(tag ? tag : "");
    return found == blackboard->taggedValues.end() ? 0u : static_cast<unsigned>(found->second);
}

int GetNumActivePlayers()
{
    std::size_t count = 0;
    const PlayerData* slots = Slots(count);
    int joined = 0;
    for (std::size_t i = 0; i < count; ++i)
        joined += slots[i].joined ? 1 : 0;
    return joined;
}

Entity* GetClosestPlayer(float x, float y, float z, bool flat, unsigned excludedSlot)
{
    std::size_t count = 0;
    const PlayerData* slots = Slots(count);
    Entity* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i == excludedSlot || !slots[i].joined)
            continue;
        Entity* player = LiveEntities::Find(slots[i].m_playerID);
        const Transform* transform = player ? player->GetComponent<Transform>() : nullptr;
        if (!transform)
            continue;

        // Only a strictly nearer player replaces the best, so a tie goes to the lower slot.
        const glm::vec3 d = transform->pos - glm::vec3(x, y, z);
        const float dz = flat ? 0.0f : d.z;
        // Squared distance is enough for comparing. From the origin, a player at (3, 4, 10) scores
        // 125, or 25 when flat.
        const float distance = d.x * d.x + d.y * d.y + dz * dz;
        // The test for null lets the first candidate in even if its distance overflowed to
        // infinity, which is not less than the starting value.
        if (!closest || distance < closestDistance)
        {
            closest = player;
            closestDistance = distance;
        }
    }
    return closest;
}

void RespawnAllDeadPlayers(float x, float y, float z)
{
    std::size_t count = 0;
    PlayerData* slots = Slots(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        PlayerData& slot = slots[i];
        if (!slot.joined)
            continue;
        // Only the flags and place are set for a dead player; no entity is looked up. Around (10,
        // 10, 0), slot 1 gets (14, 10, 2).
        if (slot.dead)
        {
            // The player-creation routine spawns it.
            slot.dead = false;
            slot.respawn = true;
            slot.respawnLoc = glm::vec3(x, y, z) + kRespawnOffsets[i];
            continue;
        }

        Entity* player = LiveEntities::Find(slot.m_playerID);
        if (!player)
            continue;
        if (ResourceStore* store = player->GetComponent<ResourceStore>())
        {
            // Healing goes through the store's buff queue instead of changing the health entry
            // here.
            ResourceBuff heal;
            heal.type = e_rtHealth;
            heal.amount = kRespawnHealth;
            store->resourceBuffs.push_back(heal);
        }
        // Independent of the heal: a player without a ResourceStore still gets the burst.
        if (const Transform* transform = player->GetComponent<Transform>())
            PlaceAt(Clone(kHealthBurstName), transform->pos);
    }
}

void SetMaxPlayerDistance(float distance)
{
    if (PlayerDataComponent* players = GetSingleton<PlayerDataComponent>())
        players->m_maxPlayerDistance = distance;
}

void PostSFXEvent(unsigned event)
{
    if (GlobalAudio* audio = GetSingleton<GlobalAudio>())
        audio->sfxQueue.push_back(LowByte<SFX_Event>(event));
}

void PostBGMEvent(unsigned event)
{
    if (GlobalAudio* audio = GetSingleton<GlobalAudio>())
        audio->bgmQueue.push_back(LowByte<BGM_Event>(event));
}

void SetShadowcasterPosition(float x, float y, float z)
{
    if (ShadowBufferComponent* shadow = GetSingleton<ShadowBufferComponent>())
        shadow->ShadowCaster = glm::vec3(x, y, z);
}
} // namespace GameplayScript
