/*
 * Checks how command line arguments become switch entries and how these choose the first state and
 * level. A table drives one parameterised test: each row's arguments go through the fixture's
 * Create, and the entries, state, settings, error output and driver calls are compared with the
 * row. A separate test covers looking up entries by name once the manager exists.
 */
#include "Tests/Core/GameStateTestFixture.h"

#include <utility>

namespace
{
using Testing::GameStateTest;

struct CmdLineCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* title;
    std::vector<std::string> arguments;
    bool levelEditor;
    std::vector<std::pair<std::string, std::string>> entries;
    GameState firstState;
    // The level in the settings after creation. A word after -l reaches it only together with
    // -nomenu, and not in the level editor.
    const char* nextLevel;
    /// Whether the check on a word before any switch fires.
    bool wordFirst;
    /// Whether the line naming the known switches goes to standard error.
    bool usage;
};

// Entries keep their order and duplicates, and names lose the dash. A later word replaces the
// value of the latest switch: "-a x y" gives a the value y. A word before any switch is dropped,
// and unknown switches are kept as entries but bring up the usage line.
const CmdLineCase kCmdLineCases[] = {
    {"NoSwitches", {}, false, {}, e_splashscreen, "LevelA", false, false},
    {"NoMenu", {"-nomenu"}, false, {{"nomenu", ""}}, e_game, "LevelA", false, false},
    {"NoMenuWithLevel",
     {"-nomenu", "-l", "Level2"},
     false,
     {{"nomenu", ""}, {"l", "Level2"}},
     e_game,
     "Level2",
     false,
     false},
    {"LevelSwitchWithoutWord",
     {"-nomenu", "-l"},
     false,
     {{"nomenu", ""}, {"l", ""}},
     e_game,
     "",
     false,
     false},
    {"LevelWithoutNoMenu",
     {"-l", "Level2"},
     false,
     {{"l", "Level2"}},
     e_splashscreen,
     "LevelA",
     false,
     false},
    {"LastWordWins", {"-a", "x", "y"}, false, {{"a", "y"}}, e_splashscreen, "LevelA", false, true},
    {"WordBeforeAnySwitch", {"x", "-a", "x"}, false, {{"a", "x"}}, e_splashscreen, "LevelA", true, true},
    {"EmptyArgumentsSkipped", {"", "-nomenu", ""}, false, {{"nomenu", ""}}, e_game, "LevelA", false, false},
    {"SwitchTwiceFirstCounts",
     {"-l", "A", "-nomenu", "-l", "B"},
     false,
     {{"l", "A"}, {"nomenu", ""}, {"l", "B"}},
     e_game,
     "A",
     false,
     false},
    {"CaseSensitive", {"-NoMenu"}, false, {{"NoMenu", ""}}, e_splashscreen, "LevelA", false, true},
    {"UnknownSwitchStillStarts",
     {"-nomenu", "-fast", "-l", "Level2"},
     false,
     {{"nomenu", ""}, {"fast", ""}, {"l", "Level2"}},
     e_game,
     "Level2",
     false,
     true},
    {"LevelEditorIgnoresSwitches",
     {"-nomenu", "-l", "Level2"},
     true,
     {{"nomenu", ""}, {"l", "Level2"}},
     e_levelEditor,
     "LevelA",
     false,
     false},
};

void PrintTo(const CmdLineCase& row, std::ostream* out)
{
    *out << row.title;
}

class GameStateCmdLine : public GameStateTest, public ::testing::WithParamInterface<CmdLineCase>
{
};

TEST_P(GameStateCmdLine, GivesEntriesAndFirstState)
{
    const CmdLineCase& row = GetParam();
    // Capturing has to start before Create, which is where the usage line is written.
    testing::internal::CaptureStderr();
    GameStateManager& manager = Create(row.arguments, row.levelEditor);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::size_t usage = err.find(std::string(GameStateManager::GetUsage()) + "\n");
    EXPECT_EQ(usage != std::string::npos, row.usage) << err;
    // The first and last match are at the same place if the line occurs once. If it is absent,
    // both searches give npos and the check still holds.
    EXPECT_EQ(err.rfind(GameStateManager::GetUsage()), usage) << "the line is shown once";

    std::vector<std::pair<std::string, std::string>> entries;
    for (const CmdLineEntry& entry : manager.GetCmdLineEntries())
        entries.emplace_back(entry.name, entry.value);
    EXPECT_EQ(entries, row.entries);
    EXPECT_EQ(manager.GetState(), row.firstState);
    // No change of state may be pending after creation, so the current and the requested state
    // agree.
    EXPECT_EQ(manager.GetStateNew(), row.firstState);
    EXPECT_EQ(m_settings->nextLevel, row.nextLevel);
    EXPECT_EQ(manager.IsLevelEditor(), row.levelEditor);
    EXPECT_EQ(Expect("!\"1st Cmd line arguments has no -\""), row.wordFirst);

    // A game starts with the first state only when that state is a game.
    const bool playing = row.firstState == e_game || row.firstState == e_levelEditor;
    EXPECT_EQ(m_driver->newGame, playing ? 1 : 0);
    EXPECT_EQ(m_driver->destroyGame, 0);
    EXPECT_EQ(m_driver->initApp, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, GameStateCmdLine, ::testing::ValuesIn(kCmdLineCases),
                         [](const auto& info) { return std::string(info.param.title); });

// The first of two equal switches answers, so l gives A and not B. The lookup is case-sensitive
// and takes the name without its dash.
TEST_F(GameStateTest, LooksUpSwitchesByExactName)
{
    GameStateManager& manager = Create({"-l", "A", "-l", "B", "-x"});
    std::string value = "unchanged";
    EXPECT_TRUE(manager.GetCmdLineEntryValue("l", value));
    EXPECT_EQ(value, "A");
    // A switch without a word is found and overwrites the value with an empty string, whereas a
    // failed lookup leaves the value untouched.
    EXPECT_TRUE(manager.GetCmdLineEntryValue("x", value));
    EXPECT_EQ(value, "");

    value = "unchanged";
    EXPECT_FALSE(manager.GetCmdLineEntryValue("L", value));
    EXPECT_FALSE(manager.GetCmdLineEntryValue("-l", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(manager.IsCmdLineEntryPresent("x"));
    EXPECT_FALSE(manager.IsCmdLineEntryPresent(""));
}
} // namespace
