// Golden rows of the engine's own components (ids 0 to 22) with their enums, structs and arrays,
// in load order, checked against the header tables and, once Core registers them, the registry.

#include "CatalogueGolden.h"
#include "Components.h"

#include <gtest/gtest.h>

namespace
{
using namespace CatalogueGolden;

const std::vector<Row> kSettingsRows = {
    {.name = "GameState",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 13,
     .enumerators = {{"e_splashscreen", 0},
                     {"e_menu", 1},
                     {"e_loading", 2},
                     {"e_game", 3},
                     {"e_levelEditor", 4},
                     {"e_restart", 5},
                     {"e_pause", 6},
                     {"e_unpause", 7},
                     {"e_playerLost", 8},
                     {"e_playerWon", 9},
                     {"e_exitGame", 10},
                     {"e_quitToDesktop", 11},
                     {"e_credits", 12}}},
    {.name = "GameSettings *", .kind = POINTER},
    {.name = "GameSettings",
     .kind = COMPONENT,
     .singleton = true,
     .members =
         {{"newState", false}, {"nextLevel", false}, {"godMode", false}, {"killAllExceptPlayers", false}},
     .defaultText = ""},
    {.name = "TransitionSettings *", .kind = POINTER},
    {.name = "TransitionSettings",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"toState", false}, {"stringData", false}, {"timer", false}, {"targetAlpha", false}},
     .defaultText = ""},
    {.name = "CreateEntity *", .kind = POINTER},
    {.name = "CreateEntity", .kind = COMPONENT, .singleton = true, .defaultText = ""},
    {.name = "DestroyEntity *", .kind = POINTER},
    {.name = "DestroyEntity", .kind = COMPONENT, .singleton = true, .defaultText = ""},
};

std::vector<TableRow> SettingsTables()
{
    return PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_GAMESETTINGS) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_CREATEENTITY) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_DESTROYENTITY);
}

TEST(CatalogueGoldenSettings, TablesMatch)
{
    ExpectTablesMatch(kSettingsRows, SettingsTables());
}

TEST(CatalogueGoldenSettings, RegistryMatches)
{
    ExpectRegistryMatches(kSettingsRows, SettingsTables());
}
} // namespace
