#include "Core/MetaManager.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"
#include "Tests/Support/TestSupport.h"

#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
// The gameplay library is loaded here after the core library, as the program loads it, while
// every check that fires is recorded. It stays loaded: its routines and registrars live in it.
TEST(GameLibraryLoad, RegistersNoTypeAgainAndBuildsItsRoutinesInLoadOrder)
{
    const meta::BaseMetaMap types = meta::GetBaseMetaMap();
    const meta::FunctionMetaMap functions = meta::GetFunctionMetaMap();
    const std::size_t routinesBefore = RoutineManager::Get().GetRoutines().size();
    Base::AssertRecorder checks;
    void* library = dlopen(PT_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const auto& report : checks.Reports())
        ADD_FAILURE() << "check fired while loading: " << report.expression << " (" << report.file << ")";

    // Every type the core registered is still the same object, and nothing was added to it.
    for (const auto& [name, object] : types)
        EXPECT_EQ(meta::GetBaseMetaMap().at(name), object) << name;
    std::vector<std::string> added;
    for (const auto& [name, object] : meta::GetBaseMetaMap())
        if (!types.count(name))
            added.push_back(name);
    EXPECT_TRUE(added.empty()) << added.front();
    EXPECT_EQ(meta::GetFunctionMetaMap().size(), functions.size());

    std::vector<std::string> game;
    const std::vector<Routine*>& routines = RoutineManager::Get().GetRoutines();
    for (std::size_t i = routinesBefore; i < routines.size(); ++i)
        if (std::string(routines[i]->GetLibraryName()) == "Game")
            game.push_back(routines[i]->GetName());
    const std::vector<std::string> expected = {"AnimationControlRoutine",
                                               "AttachableRoutine",
                                               "BossAIRoutine",
                                               "CameraControlRoutine",
                                               "CharacterControllerRoutine",
                                               "CreatePlayerRoutine",
                                               "DeathRoutine",
                                               "ExplodeManager",
                                               "GroundingRoutine",
                                               "InventoryManager",
                                               "MoveRoutine",
                                               "PlayerControllerRoutine",
                                               "ProjectileManager",
                                               "PulsorRoutine",
                                               "ResourceManager",
                                               "RotatorRoutine",
                                               "TranslatorRoutine",
                                               "ScanRoutine",
                                               "ScriptRoutine",
                                               "PassiveTriggerRoutine",
                                               "WeaponManager"};
    EXPECT_EQ(game, expected);
}
} // namespace
