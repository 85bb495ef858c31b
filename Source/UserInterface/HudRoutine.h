#pragma once

#include "Core/GameSettings.h"
#include "Core/Routine.h"
#include "UserInterface/OverlayPainter.h"
#include "UserInterface/UserInterfaceAPI.h"

#include <array>
#include <string>
#include <unordered_map>

class BossUIComponent;
class PlayerDataComponent;
class ResourceStore;

// What the window shows over the level: the name and prompt of a screen that waits for a key,
// and during play the health of every joined player and of the boss whose name card is up. Each
// frame it gathers that into a frame of its own, which the renderer's overlay paints after the
// scene. Main thread, as the overlay is painted there; a reader of the resources after every
// writer of them.
class UI_API HudRoutine : public Routine
{
public:
    /// One health bar: its label and the health left of the most there is.
    struct HealthBar
    {
        std::string label;
        int current = 0;
        int total = 0;
    };

    /// Everything one frame shows; texts are null when there is no screen.
    struct Frame
    {
        const char* name = nullptr;
        const char* prompt = nullptr;
        /// The joined players' bars, in slot order.
        std::array<HealthBar, 4> players;
        int playerCount = 0;
        bool bossShown = false;
        HealthBar boss;
    };

    /// What the routine knows of one entity with resources.
    struct Record
    {
        const ResourceStore* resources = nullptr;
        bool boss = false;
    };
    using Records = std::unordered_map<unsigned, Record>;

    HudRoutine();

    std::string GetName() const override { return "HudRoutine"; }
    const char* GetLibraryName() const override { return "UserInterface"; }
    void Update(float dt) override;

    void OnSingletonEntityCreated(Entity* singleton) override;
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void OnDestroyGame() override;

    /// Fills the frame for the state: a waiting screen's name and prompt; in a game (and on the
    /// won and lost screens over it) the joined players' health found among the records, and the
    /// summed health of the bosses while the name card has a name.
    static void Collect(GameState state, const PlayerDataComponent* players, const BossUIComponent* bossCard,
                        const Records& records, Frame& frame);
    /// Paints the frame over a finished scene of that size.
    static void Paint(const Frame& frame, OverlayPainter& painter, int width, int height);

    /// The frame gathered last.
    const Frame& GetFrame() const { return m_frame; }

protected:
    /// The overlay is handed to the renderer, and taken back while the GL context still exists.
    void OnInitAppPrivate() override;
    void OnDestroyAppPrivate() override;

private:
    const PlayerDataComponent* m_players = nullptr;
    const BossUIComponent* m_bossCard = nullptr;
    Records m_records;
    Frame m_frame;
    OverlayPainter m_painter;
};
