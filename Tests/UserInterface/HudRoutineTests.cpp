// What the window shows over the level: the waiting screens' names and prompts, the joined
// players' health and the boss's, gathered from the components; and the painted frame, read back
// on a private X server.

#include "Game/BossComponent.h"
#include "Game/PlayerData.h"
#include "Game/Resources.h"
#include "Graphics/SceneRenderer.h"
#include "Tests/Graphics/GlFixture.h"
#include "UserInterface/HudRoutine.h"
#include "UserInterface/ScreenRoutine.h"
#include "Windows/WinSettings.h"

#include <SDL.h>

namespace
{
class HudCollectTest : public Testing::CheckedTest
{
protected:
    void TearDown() override
    {
        // m_records holds the same pointers and is not released itself, so each store is released
        // once. The base class comes last, so a check that fires during these releases still fails
        // the test.
        for (ResourceStore* store : m_stores)
            store->Release();
        m_players->Release();
        m_card->Release();
        CheckedTest::TearDown();
    }

    /// A record of an entity whose health is current of total.
    void AddEntity(unsigned id, int current, int total, bool boss = false)
    {
        ResourceStore* store = ResourceStore::Create();
        store->resources[e_rtHealth].current = current;
        store->resources[e_rtHealth].total = total;
        m_stores.push_back(store);
        m_records[id] = {store, boss};
    }

    // Slots count from 0. The id links a player to a record made by AddEntity, but no such record
    // has to exist: a character may not be announced yet.
    void Join(int slot, PlayerClass playerClass, unsigned id, bool dead = false)
    {
        PlayerData& data = m_players->m_playerDataArray[slot];
        data.joined = true;
        data.m_class = playerClass;
        data.m_playerID = id;
        data.dead = dead;
    }

    HudRoutine::Frame Collect(GameState state)
    {
        HudRoutine::Frame frame;
        HudRoutine::Collect(state, m_players, m_card, m_records, frame);
        return frame;
    }

    PlayerDataComponent* m_players = PlayerDataComponent::Create();
    BossUIComponent* m_card = BossUIComponent::Create();
    std::vector<ResourceStore*> m_stores;
    HudRoutine::Records m_records;
};

TEST_F(HudCollectTest, WaitingScreensShowTheirNameAndPromptAndPlayShowsThePlayers)
{
    // The player is joined with health on record in every case, so a player count of 0 comes from
    // the state and not from missing data.
    Join(0, pc_Knight, 7);
    AddEntity(7, 60, 100);
    struct Case
    {
        GameState state;
        bool screen;
        bool players;
    };
    for (const Case& c : {Case{e_splashscreen, true, false}, Case{e_menu, true, false}, Case{e_game, false, true},
                          Case{e_playerWon, true, true}, Case{e_playerLost, true, true},
                          Case{e_credits, true, false}, Case{e_loading, false, false}})
    {
        const HudRoutine::Frame frame = Collect(c.state);
        const ScreenRoutine::Screen* screen = ScreenRoutine::FindScreen(c.state);
        ASSERT_EQ(screen != nullptr, c.screen) << c.state;
        // These compare pointers, not text: the frame has to carry the screen's own strings, and
        // null where the state has no screen.
        EXPECT_EQ(frame.name, screen ? screen->name : nullptr) << c.state;
        EXPECT_EQ(frame.prompt, screen ? screen->prompt : nullptr) << c.state;
        if (screen)
        {
            EXPECT_NE(std::string(screen->prompt).find("Enter or Start"), std::string::npos) << c.state;
        }
        EXPECT_EQ(frame.playerCount, c.players ? 1 : 0) << c.state;
    }
}

TEST_F(HudCollectTest, JoinedPlayersShowTheirCharactersHealthInSlotOrder)
{
    // The slots join as 3, 0, 2, 1, so bars listed in joining order would not match the table
    // below.
    Join(3, pc_Ninja, 9);
    Join(0, pc_Knight, 7);
    Join(2, pc_Random, 8);
    Join(1, pc_Archer, 6, true);
    AddEntity(7, 60, 100);
    AddEntity(9, 100, 100);
    AddEntity(6, 40, 100); // still announced in the frame it died
    // Slot 2's character is not announced yet.

    const HudRoutine::Frame frame = Collect(e_game);
    ASSERT_EQ(frame.playerCount, 4);
    struct Bar
    {
        const char* label;
        int current;
        int total;
    };
    // Labels count from 1, so slot 3 is Player 4. Slot 1 is dead and shows 0 of 0 although its
    // record still says 40 of 100. Slot 2 shows 0 of 0 because id 8 has no record, and pc_Random
    // adds no class name to its label.
    const Bar expected[] = {{"Player 1 Knight", 60, 100},
                            {"Player 2 Archer", 0, 0},
                            {"Player 3", 0, 0},
                            {"Player 4 Ninja", 100, 100}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(frame.players[i].label, expected[i].label);
        EXPECT_EQ(frame.players[i].current, expected[i].current) << expected[i].label;
        EXPECT_EQ(frame.players[i].total, expected[i].total) << expected[i].label;
    }
    EXPECT_FALSE(frame.bossShown);
}

TEST_F(HudCollectTest, TheBossBarSumsTheBossPartsWhileTheNameCardHasAName)
{
    AddEntity(20, 30, 50, true);
    AddEntity(21, -5, 50, true);
    AddEntity(22, 50, 50, true);
    AddEntity(30, 10, 10); // an enemy, no boss
    // Boss parts alone do not bring up the bar: the card has no name yet.
    EXPECT_FALSE(Collect(e_game).bossShown);

    m_card->name = "The frog";
    const HudRoutine::Frame frame = Collect(e_game);
    ASSERT_TRUE(frame.bossShown);
    EXPECT_EQ(frame.boss.label, "The frog");
    // 30 + 0 + 50: the part at -5 counts as 0, where a plain sum would give 75. The enemy's 10 of
    // 10 stays out, so the total is 3 times 50.
    EXPECT_EQ(frame.boss.current, 80);
    EXPECT_EQ(frame.boss.total, 150);
    // The name is still set here, so it is the menu state that hides the bar.
    EXPECT_FALSE(Collect(e_menu).bossShown);
}

class HudPaintTest : public Testing::GlTest
{
};

/// The share of pixels in a band of rows (from the top) that are bright, bottom row first.
double BrightShare(const std::vector<unsigned char>& pixels, int width, int height, int top, int bottom,
                   bool (*bright)(const unsigned char*))
{
    int count = 0;
    for (int row = top; row < bottom; ++row)
    {
        // Rows are flipped here: with a height of 720, row 0 from the top is buffer row 719. Each
        // pixel takes four bytes.
        for (int x = 0; x < width; ++x)
            count += bright(pixels.data() + (static_cast<std::size_t>(height - 1 - row) * width + x) * 4) ? 1 : 0;
    }
    return static_cast<double>(count) / (static_cast<double>(width) * (bottom - top));
}

TEST_F(HudPaintTest, PaintsTheScreensNameAndPromptAndTheHealthBars)
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(WinSettings::Get()->GetWindow(), &width, &height);
    // Keeps the integer divisions below from collapsing: at 101 rows, height / 36 is still 2 and
    // the prompt's band of height / 18 is 5 rows.
    ASSERT_GT(height, 100);

    HudRoutine::Frame frame;
    const ScreenRoutine::Screen* lost = ScreenRoutine::FindScreen(e_playerLost);
    frame.name = lost->name;
    frame.prompt = lost->prompt;
    frame.playerCount = 1;
    frame.players[0] = {"Player 1 Knight", 50, 100};

    OverlayPainter painter;
    SceneRenderer::Get().BeginFrame(width, height);
    HudRoutine::Paint(frame, painter, width, height);
    const std::vector<unsigned char> pixels = ReadFrame(width, height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(painter.HasFont());
    painter.Release();

    // White letters of the name, yellow ones of the prompt below it, green in the left half of the
    // bar and none in its right half
    auto white = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto yellow = [](const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] < 130; };
    auto green = [](const unsigned char* p) { return p[1] > 150 && p[0] < 100; };
    // At a height of 720 the name's band is rows 259 to 330 and the prompt's, starting half a band
    // further down, is rows 367 to 406.
    const int nameTop = height * 36 / 100;
    EXPECT_GT(BrightShare(pixels, width, height, nameTop, nameTop + height / 10, white), 0.005);
    // No pixel can pass both tests, as white needs blue above 200 and yellow needs it below 130.
    // Any yellow here would mean that the prompt runs into the name.
    EXPECT_EQ(BrightShare(pixels, width, height, nameTop, nameTop + height / 10, yellow), 0.0);
    const int promptTop = nameTop + height / 10 * 3 / 2;
    EXPECT_GT(BrightShare(pixels, width, height, promptTop, promptTop + height / 18, yellow), 0.003);

    // At 1280 by 720 this is row 54, sampled at columns 38 and 243. With 50 of 100 health the
    // first lies in the filled part and the second beyond it.
    const int barRow = height * 2 / 100 + height / 36 * 2;
    const unsigned char* leftOfBar = pixels.data() + (static_cast<std::size_t>(height - 1 - barRow) * width +
                                                      width * 3 / 100) * 4;
    const unsigned char* rightOfBar = pixels.data() + (static_cast<std::size_t>(height - 1 - barRow) * width +
                                                       width * 19 / 100) * 4;
    EXPECT_TRUE(green(leftOfBar));
    EXPECT_FALSE(green(rightOfBar));
}
} // namespace
