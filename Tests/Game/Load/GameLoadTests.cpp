/*
 * Loads the gameplay library into a process that already holds the core's registrations and
 * compares the registries before and after. The type map, the function map and the number of
 * routines are noted first, then dlopen runs the library's registrars, and what has been added is
 * checked against fixed counts, shared signatures and a fixed routine order. The steps depend on a
 * single first load, since the library is not unloaded again.
 */
#include "Core/MetaManager.h"
#include "Core/MetaTypes.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"
#include "Tests/Support/TestSupport.h"

#include "Game/GameplayScriptFunctions.h"

#include <algorithm>
#include <dlfcn.h>
#include <set>
#include <string>
#include <vector>

namespace
{
// Keeps the name of each row and drops the function, with a trailing comma, so that the whole list
// expands into the vector's initializer.
#define PT_FUNCTION_NAME(name, function) name,
/// The gameplay script functions by name, in their registration order.
const std::vector<std::string> kGameplayFunctions = {PT_GAMEPLAY_SCRIPT_FUNCTIONS(PT_FUNCTION_NAME)};
#undef PT_FUNCTION_NAME

// The gameplay library is loaded here after the core library, as the program loads it, while
// every check that fires is recorded. It stays loaded: its routines and registrars live in it.
TEST(GameLibraryLoad, RegistersNoTypeAgainAndBuildsItsRoutinesInLoadOrder)
{
    // These are copies, not references: the load changes the live maps, and the checks below need
    // their earlier contents.
    const meta::BaseMetaMap types = meta::GetBaseMetaMap();
    const meta::FunctionMetaMap functions = meta::GetFunctionMetaMap();
    const std::size_t routinesBefore = RoutineManager::Get().GetRoutines().size();
    Base::AssertRecorder checks;
    // RTLD_NOW resolves all symbols during the load, so a missing one fails here with a message
    // from dlerror and not at some later call.
    void* library = dlopen(PT_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const auto& report : checks.Reports())
        ADD_FAILURE() << "check fired while loading: " << report.expression << " (" << report.file << ")";

    // Every type the core registered is still the same object; only the function types of the
    // gameplay functions' own signatures were added.
    for (const auto& [name, object] : types)
        EXPECT_EQ(meta::GetBaseMetaMap().at(name), object) << name;
    // A name absent from the copied map was added by the load. Each such type must be a function
    // type, so a component or enum registered by the gameplay library under a new name fails here.
    std::set<const meta::FunctionType*> addedTypes;
    for (const auto& [name, object] : meta::GetBaseMetaMap())
        if (!types.count(name))
        {
            EXPECT_TRUE(object->IsDataType(meta::e_dtFunctionType)) << name;
            addedTypes.insert(meta::Cast<meta::FunctionType>(object));
        }

    // The 37 functions, in 31 signatures of which three the core registered already.
    EXPECT_EQ(kGameplayFunctions.size(), 37u);
    // The map is keyed by name, so a name listed twice would add one entry only and leave this
    // total short.
    EXPECT_EQ(meta::GetFunctionMetaMap().size(), functions.size() + kGameplayFunctions.size());
    std::set<const meta::FunctionType*> signatures;
    for (const std::string& name : kGameplayFunctions)
    {
        const meta::Function* function = meta::GetFunction(name.c_str());
        // This ends the test on null because the function is dereferenced just below.
        ASSERT_NE(function, nullptr) << name;
        EXPECT_FALSE(functions.count(name)) << name;
        signatures.insert(function->GetFunctionType());
    }
    // The set holds addresses, so functions that share a type object count once. 31 signatures
    // less the 3 already present leave the 28 added types checked next.
    EXPECT_EQ(signatures.size(), 31u);
    EXPECT_EQ(addedTypes.size(), 28u);
    // Equal addresses are expected here: functions with the same signature share one type object,
    // whichever library registers them.
    EXPECT_EQ(meta::GetFunction("WinGameFromLua")->GetFunctionType(),
              meta::GetFunction("EndBT")->GetFunctionType());
    EXPECT_EQ(meta::GetFunction("PostSFXEvent")->GetFunctionType(),
              meta::GetFunction("AddRepeatNode")->GetFunctionType());
    EXPECT_EQ(meta::GetFunction("SetMaxPlayerDistance")->GetFunctionType(),
              meta::GetFunction("AddWaitNode")->GetFunctionType());

    std::vector<std::string> game;
    const std::vector<Routine*>& routines = RoutineManager::Get().GetRoutines();
    // Starting at the earlier count passes over the routines that were there before the load, and
    // the library name drops any that do not belong to the gameplay library.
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
    // The comparison is by position, so a swapped pair fails like a missing name. The order is not
    // alphabetical (ScanRoutine follows TranslatorRoutine), so the expected list must not be
    // sorted.
    EXPECT_EQ(game, expected);
}
} // namespace
