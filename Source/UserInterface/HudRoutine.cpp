/*
 * Gathers what the HUD shows in the update and paints it later from the scene renderer's overlay
 * callback. The creation notifications fill the singleton pointers and a record per entity;
 * Collect turns these and the game state into a Frame, and Paint draws from that Frame alone,
 * scaled to the given width and height. The callback refers to this routine and its painter, so it
 * has to be removed before either goes away.
 */
#include "UserInterface/HudRoutine.h"

#include "Core/Entity.h"
#include "Core/GameStateManager.h"
#include "Game/BossComponent.h"
#include "Game/PlayerData.h"
#include "Game/Resources.h"
#include "Graphics/SceneRenderer.h"
#include "UserInterface/ScreenRoutine.h"

#include <algorithm>
#include <cstdio>

namespace
{
HudRoutine s_hudRoutine;

// The values are positions in the entry table, so the count has to stay one above the highest.
enum SingletonEntry : int
{
    e_playersEntry = 1,
    e_bossCardEntry = 0,
    e_singletonEntryCount = 2,
};
enum ComponentEntry : int
{
    e_resourcesEntry = 1,
    e_bossEntry = 0,
    e_componentEntryCount = 2,
};

// Indexed by the player's class. Collect checks the class against a literal 3, so a new name needs
// that bound raised too.
const char* const kClassNames[] = {"Knight", "Archer", "Ninja"};

const glm::vec4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kPromptColor{0.85f, 0.85f, 0.6f, 1.0f};
const glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 kBarBack{0.25f, 0.05f, 0.05f, 0.85f};
const glm::vec4 kPlayerHealth{0.2f, 0.8f, 0.25f, 1.0f};
const glm::vec4 kBossHealth{0.85f, 0.2f, 0.15f, 1.0f};

/// The health entry of a store, null when it holds none.
const ResourceEntry* Health(const ResourceStore* store)
{
    // The list is indexed by resource type, so it has to be longer than e_rtHealth for the entry
    // to exist.
    if (!store || store->resources.size() <= static_cast<std::size_t>(e_rtHealth))
        return nullptr;
    return &store->resources[e_rtHealth];
}

bool ShowsPlay(GameState state)
{
    // The bars stay up while the game is paused and after it is won or lost.
    return state == e_game || state == e_pause || state == e_playerWon || state == e_playerLost;
}

/// A bar with its label above it and the count inside; the bar's fill is the share left.
void PaintBar(const HudRoutine::HealthBar& bar, const glm::vec4& fill, OverlayPainter& painter, float x, float y,
              float width, float height, int textHeight)
{
    painter.Text(bar.label, x, y, textHeight, kTextColor, OverlayPainter::Align::e_left);
    const float top = y + static_cast<float>(textHeight) * 1.3f;
    painter.FillRect(x, top, width, height, kBarBack);
    // 30 of 120 fills a quarter. A total of 0 gives an empty bar instead of a division by zero,
    // and the clamp keeps the fill inside the bar, while the count shows the raw numbers.
    const float share = bar.total > 0 ? std::clamp(static_cast<float>(bar.current) / bar.total, 0.0f, 1.0f) : 0.0f;
    painter.FillRect(x, top, width * share, height, fill);

    char count[32];
    std::snprintf(count, sizeof(count), "%d / %d", bar.current, bar.total);
    // Half of the height left over goes above the text, which centres it in the bar.
    painter.Text(count, x + width * 0.5f, top + (height - static_cast<float>(textHeight)) * 0.5f, textHeight,
                 kTextColor, OverlayPainter::Align::e_center);
}
} // namespace

HudRoutine::HudRoutine() : Routine(-1, true)
{
    m_singletonEntries.resize(e_singletonEntryCount);
    RegisterSingletonComponent(GetComponentType("PlayerDataComponent const"), e_playersEntry,
                               e_caRead | e_caOptional, -1);
    RegisterSingletonComponent(GetComponentType("BossUIComponent const"), e_bossCardEntry,
                               e_caRead | e_caOptional, -1);
    m_componentEntries.resize(e_componentEntryCount);
    RegisterComponent(GetComponentType("ResourceStore const"), e_resourcesEntry, e_caRead, -1);
    // Only the store is required, so players and other entities are recorded as well as bosses.
    RegisterComponent(GetComponentType("BossComponent const"), e_bossEntry, e_caRead | e_caOptional, -1);
}

void HudRoutine::OnSingletonEntityCreated(Entity* singleton)
{
    m_players = static_cast<const PlayerDataComponent*>(
        GetComponent(singleton, PlayerDataComponent::GetComponentType(), true));
    m_bossCard =
        static_cast<const BossUIComponent*>(GetComponent(singleton, BossUIComponent::GetComponentType(), true));
}

void HudRoutine::OnEntityCreated(Entity* entity)
{
    Record& record = m_records[entity->GetId()];
    record.resources =
        static_cast<const ResourceStore*>(GetComponent(entity, ResourceStore::GetComponentType(), true));
    // Only the presence of the component counts; nothing is read from it.
    record.boss = entity->HasComponentType(BossComponent::GetComponentType());
}

void HudRoutine::OnEntityDestroyed(Entity* entity)
{
    m_records.erase(entity->GetId());
}

void HudRoutine::OnDestroyGame()
{
    m_records.clear();
    Routine::OnDestroyGame();
}

void HudRoutine::OnInitAppPrivate()
{
    SceneRenderer::Get().SetOverlay([this](int width, int height) { Paint(m_frame, m_painter, width, height); });
}

void HudRoutine::OnDestroyAppPrivate()
{
    // The callback goes first, so that no paint can reach the painter once it is released.
    SceneRenderer::Get().SetOverlay(nullptr);
    m_painter.Release();
}

void HudRoutine::Update(float)
{
    const GameStateManager* manager = GameStateManager::s_stateManager;
    // Without a manager the last collected frame stays as it is.
    if (manager)
        Collect(manager->GetState(), m_players, m_bossCard, m_records, m_frame);
}

void HudRoutine::Collect(GameState state, const PlayerDataComponent* players, const BossUIComponent* bossCard,
                         const Records& records, Frame& frame)
{
    // The screen that waits for a key
    const ScreenRoutine::Screen* screen = ScreenRoutine::FindScreen(state);
    frame.name = screen ? screen->name : nullptr;
    frame.prompt = screen ? screen->prompt : nullptr;
    // The bars themselves are not cleared: only the first playerCount of them are valid, and the
    // boss bar only while bossShown is set.
    frame.playerCount = 0;
    frame.bossShown = false;
    if (!ShowsPlay(state))
        return;

    // The joined players, each with what its character has left
    if (players)
    {
        // The smaller size bounds both arrays. Bars are added at most once per slot, so
        // playerCount cannot run past the frame's array.
        const std::size_t slots = std::min(players->m_playerDataArray.size(), frame.players.size());
        for (std::size_t slot = 0; slot < slots; ++slot)
        {
            const PlayerData& data = players->m_playerDataArray[slot];
            if (!data.joined)
                continue;
            // Bars are packed but keep their slot's number: with slots 0 and 2 joined, bars 0 and
            // 1 read "Player 1" and "Player 3".
            HealthBar& bar = frame.players[frame.playerCount++];
            const int playerClass = static_cast<int>(data.m_class);
            bar.label.assign("Player ").append(1, static_cast<char>('1' + slot));
            if (playerClass >= 0 && playerClass < 3)
                bar.label.append(1, ' ').append(kClassNames[playerClass]);
            // A dead player is not looked up at all and shows 0 / 0 with an empty bar, as does one
            // whose character has no record.
            const auto found = data.dead ? records.end() : records.find(data.m_playerID);
            const ResourceEntry* health = found == records.end() ? nullptr : Health(found->second.resources);
            bar.current = health ? health->current : 0;
            bar.total = health ? health->total : 0;
        }
    }

    // The boss whose name card is up, all of its parts together
    if (bossCard && !bossCard->name.empty())
    {
        frame.bossShown = true;
        frame.boss.label = bossCard->name;
        frame.boss.current = 0;
        frame.boss.total = 0;
        for (const auto& [id, record] : records)
        {
            const ResourceEntry* health = record.boss ? Health(record.resources) : nullptr;
            if (!health)
                continue;
            // A part below zero counts as 0, so it takes nothing from the others: parts at 50 of
            // 100 and -20 of 100 show 50 / 200.
            frame.boss.current += std::max(health->current, 0);
            frame.boss.total += health->total;
        }
    }
}

void HudRoutine::Paint(const Frame& frame, OverlayPainter& painter, int width, int height)
{
    if (!painter.Begin(width, height))
        return;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Text is 30 high at a height of 1080; the minimum of 12 takes over below 432.
    const int small = std::max(12, height / 36);

    // Players along the top left, the boss across the bottom middle
    const float barWidth = w * 0.18f;
    const float barHeight = static_cast<float>(small) * 1.4f;
    // Each bar starts a fifth of the width after the last: at a width of 1000 they are 180 wide
    // and start at 20, 220, 420 and so on.
    for (int i = 0; i < frame.playerCount; ++i)
        PaintBar(frame.players[i], kPlayerHealth, painter, w * 0.02f + static_cast<float>(i) * (barWidth + w * 0.02f),
                 h * 0.02f, barWidth, barHeight, small);
    if (frame.bossShown)
        PaintBar(frame.boss, kBossHealth, painter, w * 0.3f, h * 0.86f, w * 0.4f, barHeight, small);

    // A waiting screen's name and prompt, on a shaded band across the middle
    if (frame.name)
    {
        // At a height of 1080 the name is 108 high from about 389, and the prompt 60 high from
        // about 551, both inside the band that ends near 734.
        const int large = std::max(20, height / 10);
        painter.FillRect(0.0f, h * 0.32f, w, h * 0.36f, kShade);
        painter.Text(frame.name, w * 0.5f, h * 0.36f, large, kTextColor, OverlayPainter::Align::e_center);
        if (frame.prompt)
            painter.Text(frame.prompt, w * 0.5f, h * 0.36f + static_cast<float>(large) * 1.5f, small * 2,
                         kPromptColor, OverlayPainter::Align::e_center);
    }
    painter.End();
}
