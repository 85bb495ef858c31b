/*
 * Checks the frame that the game routines stand on: which are loaded and in what order, what each
 * declares, the records they keep of entities and the singletons they hold. The expected
 * declarations are text rows, which Parse turns into the entry type the routines use so that Same
 * can compare them. Load order, declaration order and the position of an entry in a routine's
 * lists all count. A changed declaration, or a routine added or moved, therefore needs the same
 * change in the table.
 */
#include "Game/CharacterControllerRoutine.h"
#include "Game/ExplodeManager.h"
#include "Game/PlayerControllerRoutine.h"
#include "Tests/Game/GameTest.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
using Testing::GameTest;

/// A routine's declarations in order, singletons first: "[S ]type flags/priority".
struct Declarations
{
    const char* routine;
    // The last word of a row is flags and priority, and what stands between it and an S is the
    // type, so a const type takes two words. A priority of -1 stands for
    // Routine::kDefaultPriority.
    std::vector<std::string> rows;
};

// In load order, which is the order of the routine manager's list.
const Declarations kDeclarations[] = {
    {"AnimationControlRoutine",
     {"AnimationComponent 6/3", "Transform 2/4", "CharacterController 2/3", "AnimationController 2/2"}},
    {"AttachableRoutine", {"S DestroyEntity 6/4", "Attachable 2/0", "Transform 2/10"}},
    {"BossAIRoutine",
     {"S GlobalBlackboardComponent 6/1", "S CreateEntity 6/4", "S CameraShakeComponent 6/5",
      "S GlobalAudio 6/5", "S PlayerDataComponent const 5/-1", "BossComponent 2/1", "Transform const 1/-1",
      "TranslatorComponent 6/2", "RotatorComponent 6/2", "AudioComponent 6/2", "Collider const 5/-1",
      "Body 6/12", "CharacterController 6/6"}},
    {"CameraControlRoutine",
     {"S InputData const 5/-1", "S CameraComponent 6/5", "S CameraShakeComponent 6/10",
      "Transform const 1/-1", "PlayerController const 1/-1"}},
    {"CharacterControllerRoutine",
     {"CharacterController 2/1", "Body 2/4", "Collider 2/10", "AnimationController 6/0"}},
    {"CreatePlayerRoutine",
     {"S PlayerDataComponent 6/1", "S TransitionSettings 6/1", "PlayerController 2/0", "Transform 2/1",
      "Render 2/0"}},
    {"DeathRoutine", {"Death const 1/-1"}},
    {"ExplodeManager",
     {"S DestroyEntity 6/6", "Explode 2/1", "Collider const 5/-1", "ResourceStore 6/2",
      "CharacterController 6/8", "Transform const 5/-1", "AudioComponent 6/3"}},
    {"GroundingRoutine",
     {"CharacterController 2/7", "Collider const 1/-1", "Body const 1/-1", "Transform const 1/-1"}},
    {"InventoryManager", {"S DestroyEntity 6/1", "Inventory 2/1", "Weapon 6/1"}},
    {"MoveRoutine", {"Transform 2/5", "Move 2/0", "FtEntity 6/2"}},
    {"PlayerControllerRoutine",
     {"S InputData const 5/-1", "S CameraComponent 6/3", "S PlayerDataComponent 6/2",
      "S GlobalBlackboardComponent 6/0", "PlayerController 2/1", "CharacterController 2/0", "Inventory 6/0",
      "Weapon 6/0", "AudioComponent 6/0", "Transform const 1/2"}},
    {"ProjectileManager",
     {"S DestroyEntity 6/5", "S CreateEntity 6/3", "Projectile 2/1", "Collider const 1/-1", "Transform 2/-1",
      "Weapon const 5/-1", "Explode 6/0", "Scanner 6/0", "Move 6/-1"}},
    {"PulsorRoutine", {"PulsorComponent 2/0", "Render 2/1"}},
    {"ResourceManager",
     {"S DestroyEntity 6/7", "S GameSettings 6/4", "S PlayerDataComponent const 5/-1", "ResourceStore 2/3",
      "PlayerController const 5/-1", "AIComponent 6/0", "PulsorComponent 6/1", "AudioComponent 6/4"}},
    {"RotatorRoutine", {"RotatorComponent 2/0", "Transform 2/7", "FtEntity 6/4"}},
    {"TranslatorRoutine",
     {"TranslatorComponent 2/0", "Transform 2/6", "FtEntity 6/3", "Body 6/5", "Collider const 5/-1",
      "CharacterController 6/4"}},
    {"ScanRoutine", {"Scanner 2/2", "Collider const 1/-1", "ResourceStore const 5/-1"}},
    {"ScriptRoutine",
     {"S CameraComponent 6/4", "S CreateEntity 6/2", "S DestroyEntity 6/3", "S TransitionSettings 6/4",
      "S PlayerDataComponent 6/4", "S CameraShakeComponent 6/0", "S GlobalAudio 6/4", "S BossUIComponent 6/0",
      "S ShadowBufferComponent 6/0", "ScriptComponent 2/28", "Transform 6/8", "ResourceStore 6/1",
      "TranslatorComponent 6/1", "RotatorComponent 6/1", "BossComponent 6/0", "Render 6/4",
      "CharacterController 6/5", "PassiveTrigger 6/-1"}},
    {"PassiveTriggerRoutine",
     {"S PlayerDataComponent 6/3", "ScriptComponent 2/0", "PassiveTrigger 2/0", "Collider const 1/-1",
      "PlayerController const 5/-1"}},
    {"WeaponManager",
     {"S CreateEntity 6/1", "S DestroyEntity 6/2", "Weapon 2/2", "ResourceStore 6/0", "Inventory 6/2",
      "Transform 6/3", "CharacterController 6/2", "Collider const 5/-1", "AnimationController 6/1",
      "AudioComponent 6/1", "Render 6/2"}},
};

/// One expected declaration as the routine's entry holds it.
struct Row
{
    // Says which of a routine's two access lists the entry belongs in.
    bool singleton;
    CommponentEntry entry;
};

// Splits a row at its spaces and builds the entry from the words. "S InputData const 5/-1" becomes
// a singleton of type "InputData const" with flags 5 and the default priority.
Row Parse(const std::string& text)
{
    std::istringstream words(text);
    std::vector<std::string> parts;
    for (std::string word; words >> word;)
        parts.push_back(word);
    Row row{parts.front() == "S", {}};
    std::string type;
    // Starts behind the S if there is one and stops before the last word, joining the rest with
    // single spaces: the const is part of the name that is looked up.
    for (std::size_t i = row.singleton ? 1 : 0; i + 1 < parts.size(); ++i)
        type += (type.empty() ? "" : " ") + parts[i];
    const std::string& access = parts.back();
    // The text up to the slash gives the flags and the text behind it the priority, whose minus
    // sign std::stoi reads as well.
    const int flags = std::stoi(access.substr(0, access.find('/')));
    const int priority = std::stoi(access.substr(access.find('/') + 1));
    row.entry = {GetComponentType(type), flags, priority < 0 ? Routine::kDefaultPriority : priority};
    // A misspelt type name shows up here with its row, and not just as a difference from the
    // routine's entry later on.
    EXPECT_NE(row.entry.type, e_ctUnknown) << text;
    return row;
}

bool Same(const CommponentEntry& a, const CommponentEntry& b)
{
    return a.type == b.type && a.accessFlags == b.accessFlags && a.priority == b.priority;
}

TEST_F(GameTest, TheGameRoutinesLoadInOrderWithTheirDeclarations)
{
    // Routines of other libraries are left out while the order of the rest is kept, so index r
    // means the same routine here and in the table.
    std::vector<Routine*> game;
    for (Routine* routine : Testing::LoadedRoutines())
        if (std::string(routine->GetLibraryName()) == "Game")
            game.push_back(routine);
    // This has to stop the test, since the loop below uses one index for both lists.
    ASSERT_EQ(game.size(), std::size(kDeclarations));

    for (std::size_t r = 0; r < game.size(); ++r)
    {
        const Routine& routine = *game[r];
        const Declarations& expected = kDeclarations[r];
        SCOPED_TRACE(expected.routine);
        EXPECT_EQ(routine.GetName(), expected.routine);
        EXPECT_FALSE(routine.IsMainThread());

        // Declaration order, and within each kind the index counting down from the last entry.
        const std::vector<CommponentEntry>& all = routine.GetAllEntries();
        ASSERT_EQ(all.size(), expected.rows.size());
        int singletons = 0;
        // The singletons are counted in a pass of their own because the second pass needs their
        // number to place a component.
        for (const std::string& text : expected.rows)
            singletons += Parse(text).singleton ? 1 : 0;
        const auto& singletonEntries = routine.GetSingletonAccessInfo();
        const auto& componentEntries = routine.GetComponentAccessInfo();
        ASSERT_EQ(static_cast<int>(singletonEntries.size()), singletons);
        ASSERT_EQ(componentEntries.size(), expected.rows.size() - singletons);
        for (std::size_t i = 0; i < expected.rows.size(); ++i)
        {
            const Row row = Parse(expected.rows[i]);
            EXPECT_TRUE(Same(all[i], row.entry)) << expected.rows[i];
            const auto& entries = row.singleton ? singletonEntries : componentEntries;
            // Singletons come first in the rows, so a component's position is its row less their
            // number, and the entries run the other way. AttachableRoutine has one singleton and
            // two components: Attachable is row 1, position 0 and entry 1, while Transform is row
            // 2, position 1 and entry 0.
            const std::size_t position = row.singleton ? i : i - singletons;
            EXPECT_TRUE(Same(entries[entries.size() - 1 - position], row.entry)) << expected.rows[i];
        }
    }
}

TEST_F(GameTest, TheFirstDeclarationTakesTheLastEntry)
{
    // Fixes the reversed order with plain numbers. The routine declares CharacterController, Body,
    // Collider and AnimationController, so code that reads entries by index finds the first at 3
    // and the last at 0.
    const auto& entries =
        Get<CharacterControllerRoutine>("CharacterControllerRoutine").GetComponentAccessInfo();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].type, e_ctCharacterController);
    EXPECT_EQ(entries[0].type, e_ctAnimationController);
}

TEST_F(GameTest, RecordsFollowTheNotifications)
{
    auto& routine = Get<ExplodeManager>("ExplodeManager");
    Entity* blast = Clone("BLAST");
    // Cloning alone makes no record: this entity exists from here on, yet the routine holds one
    // record until it is told of the second.
    Entity* other = Clone("BLAST");

    // An optional component the entity lacks is a null pointer; one record however often announced.
    routine.OnEntityCreated(blast);
    routine.OnEntityCreated(blast);
    ASSERT_EQ(routine.GetRecords().Size(), 1u);
    const auto* record = routine.GetRecords().Find(blast->GetId());
    ASSERT_NE(record, nullptr);
    // The record points at the entity's own components and holds no copies, so it must not outlive
    // the entity.
    EXPECT_EQ(record->explode, blast->GetComponent<Explode>());
    EXPECT_EQ(record->collider, blast->GetComponent<Collider>());
    EXPECT_EQ(record->resources, nullptr);
    EXPECT_EQ(record->controller, nullptr);

    // A destruction notice without a record changes nothing; the end of a game forgets all.
    routine.OnEntityDestroyed(other);
    EXPECT_EQ(routine.GetRecords().Size(), 1u);
    // Gives the routine two records, so that the end of the game has more than one to drop.
    routine.OnEntityCreated(other);
    routine.OnDestroyGame();
    EXPECT_TRUE(routine.GetRecords().Empty());
}

TEST_F(GameTest, SingletonsAreTheSingletonEntitysComponents)
{
    // The comparisons are of addresses: what a test writes through Singleton is what the routine
    // reads in its next update.
    const auto& singletons = Get<PlayerControllerRoutine>("PlayerControllerRoutine").GetSingletons();
    EXPECT_EQ(singletons.input, Singleton<InputData>());
    EXPECT_EQ(singletons.camera, Singleton<CameraComponent>());
    EXPECT_EQ(singletons.playerData, Singleton<PlayerDataComponent>());
    EXPECT_EQ(singletons.globalBlackboard, Singleton<GlobalBlackboardComponent>());
}
} // namespace
