/*
 * Takes a ResourceStore from its first fill to destruction. Creation sets totals and current
 * values; each Update then lets ApplyBuffs work through a record's queued buffs before
 * CheckResources looks for empty entries, so damage that empties an entry is acted on in the same
 * pass. Destruction is only requested, by adding the id to the DestroyEntity singleton.
 */
#include "Game/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Gameplay
{
namespace
{
/// Health and mana: the entries that scaling and the first fill address.
constexpr std::size_t kScaledEntries = 2;
/// Flashes of a hurt entity.
constexpr int kHurtPulses = 2;

int ToInt(float value)
{
    // Truncation toward zero, kept inside int for totals that data made too large.
    constexpr float kMax = 2147483520.0f; // the largest float below 2^31
    // Converting a float outside int's range is undefined, so 3e9 is held to 2147483520 first.
    return static_cast<int>(std::clamp(value, -kMax, kMax));
}

/// n is the number of players beyond the first.
void ScaleTotals(ResourceStore& store, unsigned n)
{
    const float extra = static_cast<float>(n);
    const std::size_t count = std::min(store.resources.size(), kScaledEntries);
    for (std::size_t i = 0; i < count; ++i)
    {
        ResourceEntry& entry = store.resources[i];
        // With total 100, scaleFactor (1.5, 10) and n = 2 this gives 100 * 2.25 + 20 = 245. The
        // result replaces total, so a second call on the same store would scale it again.
        entry.total = ToInt(static_cast<float>(entry.total) * std::pow(store.scaleFactor.x, extra) +
                            store.scaleFactor.y * extra);
    }
}

void PostSound(AudioComponent* audio, SFX_Event sound)
{
    if (audio && sound != PLAY_NOTHING)
        audio->sfxQueue.push_back(sound);
}
} // namespace

void ResourceManager::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    Record& record = *m_records.Find(entity->GetId());
    if (record.player && m_singletons.settings)
        m_singletons.settings->playerEntity = entity;

    ResourceStore& store = *record.resources;
    const PlayerDataComponent* playerData = m_singletons.playerData;
    if (store.scalesWithPlayers && playerData && playerData->m_activePlayers > 1)
        ScaleTotals(store, playerData->m_activePlayers - 1);
    // Follows the scaling so that current starts at the scaled total.
    for (std::size_t i = 0; i < std::min(store.resources.size(), kScaledEntries); ++i)
        store.resources[i].current = store.resources[i].total;
}

void ResourceManager::OnEntityDestroyed(Entity* entity)
{
    const Record* record = m_records.Find(entity->GetId());
    if (record && record->player && m_singletons.settings)
        m_singletons.settings->playerEntity = nullptr;
    GameRoutine::OnEntityDestroyed(entity);
}

void ResourceManager::Update(float dt)
{
    GameSettings* settings = m_singletons.settings;
    const bool godMode = settings && settings->godMode;
    const bool killAll = settings && settings->killAllExceptPlayers;
    for (auto& [id, record] : m_records)
    {
        ApplyBuffs(record, dt, godMode);
        CheckResources(id, record, killAll);
    }
    // The kill cheat lasts one frame.
    if (settings)
        settings->killAllExceptPlayers = false;
}

void ResourceManager::ApplyBuffs(Record& record, float dt, bool godMode)
{
    ResourceStore& store = *record.resources;
    const bool player = record.player != nullptr;
    std::vector<ResourceBuff>& buffs = store.resourceBuffs;

    // Expired buffs are taken out in place; the others keep their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < buffs.size(); ++i)
    {
        ResourceBuff& buff = buffs[i];
        buff.intervalLeft -= dt;
        if (buff.intervalLeft <= 0.0f)
        {
            // A buff of a resource the store lacks changes nothing.
            const auto type = static_cast<std::size_t>(buff.type);
            // A skipped buff still uses up its interval and lifetime below.
            const bool skipped =
                store.invincible != 0 || (godMode && player) || type >= store.resources.size();
            if (!skipped)
            {
                // God mode doubles what enemies take, this time only: the buff keeps its amount.
                const std::int64_t amount = godMode ? 2 * std::int64_t{buff.amount} : buff.amount;
                ResourceEntry& entry = store.resources[type];
                if (amount > 0)
                    PostSound(record.audio, entry.increaseSound);
                else if (amount < 0)
                {
                    PostSound(record.audio, entry.decreaseSound);
                    if (record.pulsor)
                        record.pulsor->pulses = kHurtPulses;
                }
                // The sum is 64-bit, so it cannot overflow before it is clamped. With current 30
                // and a buff of -20 under god mode, 30 - 40 = -10 is stored as 0.
                const std::int64_t current = std::min<std::int64_t>(entry.current + amount, entry.total);
                entry.current = static_cast<int>(std::max<std::int64_t>(current, 0));
            }
            // Adding the interval keeps the overshoot: with interval 1, 0.1 left and dt 0.3, the
            // next wait is 0.8. A buff acts at most once per Update, however long dt is.
            buff.intervalLeft += buff.interval;
        }
        buff.expireTime -= dt;
        // Tested after the effect, so a buff queued with intervalLeft and expireTime both 0 acts
        // once and is dropped.
        if (buff.expireTime > 0.0f)
        {
            if (kept != i)
                buffs[kept] = buff;
            ++kept;
        }
    }
    buffs.resize(kept);
}

void ResourceManager::CheckResources(unsigned id, Record& record, bool killAll)
{
    const bool player = record.player != nullptr;
    for (ResourceEntry& entry : record.resources->resources)
    {
        // Ignores invincibility, yet only an entry with destroyOnEmpty leads to destruction.
        if (killAll && !player)
            entry.current = 0;
        if (entry.destroyOnEmpty && entry.current <= 0)
        {
            if (m_singletons.destroyEntity)
                m_singletons.destroyEntity->entityIds.push_back(id);
            // Leaving at the first such entry keeps a store with several empty entries from
            // queuing its id twice in one call.
            return;
        }
    }
}
} // namespace Gameplay
