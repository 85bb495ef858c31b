// Level files and saved games: loading with serialized ids, writing against definitions, the id
// counter across level loads, and bad input.

#include "Base/Base.h"
#include "Tests/Core/RoutineTestRoutine.h"
#include "Tests/Support/CoreFixtures.h"
#include "Base/TextSerializer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <gtest/gtest.h>

namespace
{
using Testing::TestRoutine;

// Each entity block lists its component classes, and the block for each class is named after class
// and entity, as in Transform_MAGE. GUN and CHEST refer to other definitions by name
// (projectileDef, spawnEntity), so the tests can check that such pointers lead to the definitions
// themselves. The second resource of CHEST, {20,0,0,1}, is read as total 20 with destroyOnEmpty
// set.
const char* const kDesign =
    "[PLAYER_KNIGHT]\ntype = Entity\nComponents = Transform,CharacterController\n"
    "[Transform_PLAYER_KNIGHT]\ntype = Transform\n"
    "[CharacterController_PLAYER_KNIGHT]\ntype = CharacterController\n"
    "[MAGE]\ntype = Entity\nComponents = Transform,Render\n"
    "[Transform_MAGE]\ntype = Transform\n[Render_MAGE]\ntype = Render\n"
    "[GUN]\ntype = Entity\nComponents = Transform,Weapon\n[Transform_GUN]\ntype = Transform\n"
    "[Weapon_GUN]\ntype = Weapon\nprojectileDef = MAGE\nminRange = 2\n"
    "[ORB]\ntype = Entity\nComponents = Transform,Attachable\n[Transform_ORB]\ntype = Transform\n"
    "[Attachable_ORB]\ntype = Attachable\n"
    "[CHEST]\ntype = Entity\nComponents = Transform,Death,ResourceStore\n[Transform_CHEST]\ntype = Transform\n"
    "[Death_CHEST]\ntype = Death\nspawnEntity = {MAGE,0.5},{GUN,1}\n"
    "[ResourceStore_CHEST]\ntype = ResourceStore\nresources = {10,0,0,0},{20,0,0,1}\n";

// Covers three kinds of entity: a clone without component blocks, an entity without a definition
// that brings every component itself, and a clone with a block for one of its components. The
// number after the last underscore is the serialized id, and what stands before it is the name:
// PLAYER_KNIGHT_1_40 becomes PLAYER_KNIGHT_1 with id 40, and CRATE_41 becomes CRATE.
const char* const kLevel = "[PLAYER_KNIGHT_1_40]\ntype = Entity(PLAYER_KNIGHT)\n"
                          "[CRATE_41]\ntype = Entity\nComponents = Transform,Render\n"
                          "[Transform_41]\ntype = Transform\n[Render_41]\ntype = Render\n"
                          "[MAGE_1_42]\ntype = Entity(MAGE)\n"
                          "[Render_42]\ntype = Render(Render_MAGE)\n";

/// The entity blocks and component blocks of a written file, by name, with their "type"; the
/// singleton blocks are left out.
std::vector<std::pair<std::string, std::string>> Blocks(const std::string& path)
{
    // The blocks stay in file order, so callers can compare the order in which a level was written
    // as well as its content.
    TextSerializer file;
    // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(file.OpenFile(path));
    std::vector<std::pair<std::string, std::string>> blocks;
    for (int block = 0; block < file.GetBlockCount(); ++block)
    {
        const std::string type = file.GetString(block, "type", "");
        if (!IsSingletonComponent(GetComponentType(type)))
            blocks.emplace_back(file.GetBlockName(block), type);
    }
    return blocks;
}

/// Hears of every entity; while the first announcement runs it records which serialized ids
/// resolve, and it may clone in its handler.
class LevelListener : public TestRoutine
{
public:
    using TestRoutine::TestRoutine;
    // The base class call comes first because it records the entity in created. The size is
    // therefore already 1 while the first announcement is handled.
    void OnEntityCreated(Entity* entity) override
    {
        TestRoutine::OnEntityCreated(entity);
        // Ids 40 to 42 are those of kLevel, and 0 stands for no entity. Probing during the first
        // announcement shows whether the later entities of the file exist by then.
        // LookUpSerializedEntity gives null for an id it can't resolve, and the null is recorded
        // too.
        if (created.size() == 1)
            for (unsigned id : {40u, 41u, 42u, 0u})
                resolvedDuringLoad.push_back(Design::Get().LookUpSerializedEntity(id));
        if (cloneOnCreate)
        {
            // Cleared before cloning, so that one request gives one clone even if this handler is
            // entered again.
            cloneOnCreate = false;
            handlerClone = Design::Get().CloneEntity("MAGE");
        }
    }
    // Results for the ids 40, 41, 42 and 0, in that order; filled once, on the first announcement.
    std::vector<Entity*> resolvedDuringLoad;
    bool cloneOnCreate = false;
    // Null until a requested clone has been made in the handler.
    Entity* handlerClone = nullptr;
};

// Each test starts with the definitions of kDesign loaded and with the documents path pointing
// into the fixture's own directory, so saved games stay apart from the user's. D() is the design
// under test.
class Levels : public Testing::DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        ASSERT_TRUE(LoadDesign(kDesign));
        // The documents path is a global that outlives the test, so its old value is kept here and
        // put back in TearDown.
        m_docs = g_myDocsPath;
        g_myDocsPath = (m_dir.Path() / "My Documents").string();
    }
    void TearDown() override
    {
        g_myDocsPath = m_docs;
        DesignTest::TearDown();
        // The listeners are destroyed last, so they still exist while the base class tears down.
        m_listeners.clear();
    }

    // Writes the text to Levels/<name>.level and loads it by its bare name, the way LoadLevel
    // expects it. The result is that of LoadLevel, which is also true for levels with single bad
    // blocks.
    bool Load(const std::string& name, const std::string& text)
    {
        m_dir.Write("Levels/" + name + ".level", text);
        return D().LoadLevel(name);
    }
    /// What the game-state manager does when a game ends.
    void DestroyGame() { Testing::DestroyLiveEntities(D()); }
    Entity* Named(const std::string& name) { return D().GetEntity(name); }
    // The ids of entities whose creation is still to be announced. The list belongs to the
    // design's singleton entity and is returned by reference, so each look at it shows the current
    // state.
    std::list<unsigned>& CreateQueue()
    {
        return D().GetSingletonEntity()->GetComponent<CreateEntity>()->entityIds;
    }

    std::string m_docs;
    // Held through pointers because the tests keep a reference to a listener; its address stays
    // the same when the vector grows.
    std::vector<std::unique_ptr<LevelListener>> m_listeners;
};

// Follows one load from the text to the finished entities: names, new ids, definitions,
// components, announcements, and what is left behind once loading is over.
TEST_F(Levels, LoadGivesEntitiesTheirNamesDefinitionsAndComponents)
{
    m_listeners.push_back(std::make_unique<LevelListener>("Listener"));
    LevelListener& listener = *m_listeners.back();
    // The serialized ids 40 to 42 are good only within the file. The live ids continue from this
    // counter instead.
    const unsigned before = GameObj::GetLastObjectId();
    ASSERT_TRUE(Load("LevelA", kLevel));
    EXPECT_EQ(D().GetLevelName(), "LevelA");

    Entity* knight = Named("PLAYER_KNIGHT_1");
    Entity* crate = Named("CRATE");
    Entity* mage = Named("MAGE_1");
    ASSERT_TRUE(knight && crate && mage);
    // Consecutive ids after the design's objects, in block order.
    EXPECT_EQ(knight->GetId(), before + 1);
    EXPECT_EQ(crate->GetId(), before + 2);
    EXPECT_EQ(mage->GetId(), before + 3);

    EXPECT_EQ(D().GetParentEntityDef(knight), D().GetEntityDef("PLAYER_KNIGHT"));
    // The crate's type is plain Entity with no definition in brackets, so it has no parent
    // definition.
    EXPECT_EQ(D().GetParentEntityDef(crate), nullptr);
    EXPECT_EQ(knight->m_componentMask, D().GetEntityDef("PLAYER_KNIGHT")->m_componentMask);
    EXPECT_EQ(crate->m_components.size(), 2u);
    // A component with its own block takes the name of that block, here Render_42. The Transform
    // has no block in the level and keeps the definition's component name.
    EXPECT_EQ(mage->GetComponent(e_ctRender)->m_name, "Render_42");
    EXPECT_EQ(mage->GetComponent(e_ctTransform)->m_name, "Transform_MAGE");
    for (Entity* entity : {knight, crate, mage})
        for (const auto& [type, component] : entity->m_components)
        {
            // Components copied from a definition must point back at the new entity, not at the
            // definition they came from.
            EXPECT_EQ(component->GetParent(), entity);
            EXPECT_NE(component->GetMeta(), nullptr);
        }

    // Announced directly, in file order; every serialized id but 0 resolved meanwhile.
    EXPECT_EQ(listener.created, (std::vector<Entity*>{knight, crate, mage}));
    // All three are found during the first announcement, so the whole level is built before anyone
    // hears of it. A handler may therefore follow references to entities that are announced later.
    EXPECT_EQ(listener.resolvedDuringLoad, (std::vector<Entity*>{knight, crate, mage, nullptr}));
    EXPECT_TRUE(CreateQueue().empty());
    // Serialized ids can be looked up only while a level loads; afterwards the same number finds
    // nothing.
    EXPECT_EQ(D().LookUpSerializedEntity(40), nullptr);

    // Without a parent definition there is nothing to apply the crate to, and the call returns
    // null.
    EXPECT_EQ(D().ApplyToEntityDef(crate), nullptr);
    // PLAYER_KNIGHT_1 came from the file, yet it counts as a clone, so the next one gets number 2.
    EXPECT_EQ(D().CloneEntity("PLAYER_KNIGHT")->m_name, "PLAYER_KNIGHT_2");
}

TEST_F(Levels, SavedLevelReloadsAndSavesToTheSameText)
{
    ASSERT_TRUE(Load("LevelA", kLevel));
    ASSERT_TRUE(D().SaveLevel("LevelB"));

    // Unchanged clones of a definition are one entity block; the rest is written in full.
    const auto blocks = Blocks("Levels/LevelB.level");
    // Written block names end in the live ids, so the expected names are worked out from the
    // knight's id: the crate has the next one and the mage the one after.
    const unsigned first = Named("PLAYER_KNIGHT_1")->GetId();
    const std::string crate = std::to_string(first + 1);
    // The mage was loaded with a Render_42 block of its own, but that block changed no value. It
    // equals its definition again and is written as a single entity block.
    EXPECT_EQ(blocks, (std::vector<std::pair<std::string, std::string>>{
                          {"PLAYER_KNIGHT_1_" + std::to_string(first), "Entity(PLAYER_KNIGHT)"},
                          {"CRATE_" + crate, "Entity"},
                          {"Transform_" + crate, "Transform"},
                          {"Render_" + crate, "Render"},
                          {"MAGE_1_" + std::to_string(first + 2), "Entity(MAGE)"},
                      }));
    const std::string saved = m_dir.Read("Levels/LevelB.level");
    EXPECT_NE(saved.find("Components = Transform,Render"), std::string::npos);

    // The old entities must go before the reload, so that the names looked up below belong to the
    // loaded ones.
    DestroyGame();
    ASSERT_TRUE(D().LoadLevel("LevelB"));
    ASSERT_NE(Named("CRATE"), nullptr);
    EXPECT_EQ(Named("CRATE")->m_components.size(), 2u);
    EXPECT_EQ(D().GetParentEntityDef(Named("MAGE_1")), D().GetEntityDef("MAGE"));
    ASSERT_TRUE(D().SaveLevel("LevelC"));
    // The ids are part of the block names, so equal text also means that the reloaded entities
    // received the same ids as before.
    EXPECT_EQ(m_dir.Read("Levels/LevelC.level"), saved);
    EXPECT_TRUE(D().LevelExists("LevelC"));
    EXPECT_FALSE(D().LevelExists("LevelD"));
}

// A component that differs from its definition is written as a delta: its type names the
// definition's component in brackets, and the block holds only the values that differ.
TEST_F(Levels, MovingOneCloneWritesOneDeltaBlockHoldingOnlyPos)
{
    // This clone stays as it is and adds one entity block. With the entity block and the Transform
    // block of the moved one that makes three.
    D().CloneEntity("GUN");
    Entity* moved = D().CloneEntity("GUN");
    moved->GetComponent<Transform>()->pos = glm::vec3(1, 2, 3);
    ASSERT_TRUE(D().SaveLevel("Moved"));

    const std::string id = std::to_string(moved->GetId());
    const auto blocks = Blocks("Levels/Moved.level");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2], std::make_pair("Transform_" + id, std::string("Transform(Transform_GUN)")));
    TextSerializer file;
    ASSERT_TRUE(file.OpenFile("Levels/Moved.level"));
    const int block = file.GetBlockId("Transform_" + id, false);
    std::vector<std::string> keys;
    // The fallback "-" marks a key the block does not have, so keys ends up with those present, in
    // the order asked for.
    for (const char* key : {"type", "pos", "rotation", "scale", "Components"})
        if (file.GetString(block, key, "-") != "-")
            keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "pos"}));

    // The moved clone comes back moved, the rest as the definition has it.
    DestroyGame();
    ASSERT_TRUE(D().LoadLevel("Moved"));
    const Transform& defTransform = *D().GetEntityDef("GUN")->GetComponent<Transform>();
    // Only pos was in the file, so rotation must have come from the definition during loading.
    const Transform& reloaded = *Named("GUN_2")->GetComponent<Transform>();
    EXPECT_EQ(reloaded.pos, glm::vec3(1, 2, 3));
    EXPECT_EQ(reloaded.rotation, defTransform.rotation);
    EXPECT_EQ(reloaded.m_name, "Transform_" + id);
    EXPECT_EQ(Named("GUN_1")->GetComponent<Transform>()->pos, defTransform.pos);
}

TEST_F(Levels, DeltaBlocksKeepTheDefinitionsPointers)
{
    Entity* gun = D().CloneEntity("GUN");
    // The definition has minRange 2, so this is the one value that differs and the only reason for
    // a Weapon block.
    gun->GetComponent<Weapon>()->minRange = 5.0f;
    ASSERT_TRUE(D().SaveLevel("Armed"));
    const std::string saved = m_dir.Read("Levels/Armed.level");
    // An unchanged pointer must stay out of the delta, which leaves the loader to take it over
    // from the definition.
    EXPECT_EQ(saved.find("projectileDef"), std::string::npos);

    DestroyGame();
    ASSERT_TRUE(D().LoadLevel("Armed"));
    const Weapon* weapon = Named("GUN_1")->GetComponent<Weapon>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->minRange, 5.0f);
    // Compared by address: the reloaded weapon points at the MAGE definition itself.
    EXPECT_EQ(weapon->projectileDef, D().GetEntityDef("MAGE"));
    ASSERT_TRUE(D().SaveLevel("Again"));
    EXPECT_EQ(m_dir.Read("Levels/Again.level"), saved);
}

// A list whose length a designer changed comes back with that length; each entry keeps what its
// text does not name.
TEST_F(Levels, ListsGivenAnEntryOrEmptiedSurviveSaveAndReload)
{
    Entity* longer = D().CloneEntity("CHEST");
    auto& spawns = longer->GetComponent<Death>()->spawnEntity;
    // CHEST defines two spawn entries, MAGE and GUN, so this clone must come back with three.
    spawns.push_back({D().GetEntityDef("ORB"), 0.25f});
    Entity* emptied = D().CloneEntity("CHEST");
    // Both lists of this clone are emptied. An empty list differs from the definition and has to
    // be written as such, or the two default entries would return on loading.
    emptied->GetComponent<Death>()->spawnEntity.clear();
    emptied->GetComponent<ResourceStore>()->resources.clear();
    ASSERT_TRUE(D().SaveLevel("Lists"));
    DestroyGame();

    ASSERT_TRUE(D().LoadLevel("Lists"));
    ASSERT_EQ(D().GetAllEntities().size(), 2u);
    for (const auto& [id, entity] : D().GetAllEntities())
    {
        const auto* death = entity->GetComponent<Death>();
        const auto* store = entity->GetComponent<ResourceStore>();
        ASSERT_NE(death, nullptr);
        ASSERT_NE(store, nullptr);
        // The order of GetAllEntities is not relied on. The emptied clone is recognised by its
        // empty resources, and the other one is checked below.
        if (store->resources.empty())
        {
            EXPECT_TRUE(death->spawnEntity.empty());
            continue;
        }
        ASSERT_EQ(death->spawnEntity.size(), 3u);
        EXPECT_EQ(death->spawnEntity[0].spawnedEntity, D().GetEntityDef("MAGE"));
        EXPECT_EQ(death->spawnEntity[2].spawnedEntity, D().GetEntityDef("ORB"));
        EXPECT_EQ(death->spawnEntity[2].probability, 0.25f);
        // The resources of the longer clone were left alone, so they match the definition: two
        // entries, the second with total 20 and destroyOnEmpty set.
        ASSERT_EQ(store->resources.size(), 2u);
        EXPECT_EQ(store->resources[1].total, 20);
        EXPECT_TRUE(store->resources[1].destroyOnEmpty);
    }
}

// A large level goes through the name index of the text files: saved and read back it is the same
// level, entity for entity, in the same order.
TEST_F(Levels, TenThousandEntitiesSaveAndReloadEqual)
{
    for (int i = 0; i < 10000; ++i)
    {
        // Of the indices 0 to 9999, 3334 are divisible by three and become mages; the other 6666
        // become knights.
        Entity* entity = D().CloneEntity(i % 3 == 0 ? "MAGE" : "PLAYER_KNIGHT");
        // A thousand entities, spread over both definitions, get their own position, so component
        // blocks lie scattered between the plain entity blocks.
        if (i % 10 == 0)
            entity->GetComponent<Transform>()->pos = glm::vec3(static_cast<float>(i), -1.0f, 0.5f);
    }
    // Each entity by id order: its name, its definition and the text of each component.
    const auto level = [this]
    {
        // An ordered map, so the result follows the ids whatever order GetAllEntities delivers.
        std::map<unsigned, std::vector<std::string>> byId;
        for (const auto& [id, entity] : D().GetAllEntities())
        {
            std::vector<std::string>& texts = byId[id];
            // The definition is dereferenced without a check; here every entity is a clone and has
            // one.
            texts.push_back(entity->m_name + " of " + D().GetParentEntityDef(entity)->m_name);
            for (const auto& [type, component] : entity->m_components)
                texts.push_back(std::to_string(type) + ": " + component->m_meta->ConvertToString(component));
            // The first text, name and definition, stays in front. The component texts behind it
            // are sorted, so the order of the component container has no influence.
            std::sort(texts.begin() + 1, texts.end());
        }
        // The ids themselves are dropped; what counts is the content and its order. The comparison
        // would hold even if the reload numbered the entities differently.
        std::vector<std::vector<std::string>> ordered;
        for (auto& [id, texts] : byId)
            ordered.push_back(std::move(texts));
        return ordered;
    };
    const auto saved = level();
    ASSERT_TRUE(D().SaveLevel("Big"));
    DestroyGame();

    ASSERT_TRUE(D().LoadLevel("Big"));
    EXPECT_EQ(level(), saved);
    const std::string text = m_dir.Read("Levels/Big.level");
    // Saves over the file that was just loaded. Its text was read beforehand, so the two versions
    // can be compared.
    ASSERT_TRUE(D().SaveLevel("Big"));
    EXPECT_EQ(m_dir.Read("Levels/Big.level"), text);
}

TEST_F(Levels, EntityReferencesPointAtTheSameEntitiesAfterAReload)
{
    // The first orb follows the second, whose block comes later; the second follows itself.
    Entity* follower = D().CloneEntity("ORB");
    Entity* leader = D().CloneEntity("ORB");
    // When the follower's block is read, the leader has not appeared in the file yet. The
    // reference can be resolved only with all entities of the level known.
    follower->GetComponent<Attachable>()->pOtherEntity = leader;
    leader->GetComponent<Attachable>()->pOtherEntity = leader;
    ASSERT_TRUE(D().SaveLevel("Orbs"));

    DestroyGame();
    ASSERT_TRUE(D().LoadLevel("Orbs"));
    Entity* newFollower = Named("ORB_1");
    Entity* newLeader = Named("ORB_2");
    ASSERT_TRUE(newFollower && newLeader);
    // The pointers must lead to the newly loaded orbs, both across entities and from an orb to
    // itself.
    EXPECT_EQ(newFollower->GetComponent<Attachable>()->pOtherEntity, newLeader);
    EXPECT_EQ(newLeader->GetComponent<Attachable>()->pOtherEntity, newLeader);
    EXPECT_EQ(D().LookUpSerializedEntity(newLeader->GetId()), nullptr);

    ASSERT_TRUE(D().SaveLevel("Again"));
    EXPECT_EQ(m_dir.Read("Levels/Again.level"), m_dir.Read("Levels/Orbs.level"));
}

TEST_F(Levels, ReferencesToIdZeroOrToNoBlockOfTheFileAreNull)
{
    // Four cases: an entity that carries id 0 itself, a reference to 0, a reference to 99, which
    // no block has, and a valid reference to 5. Because a block with id 0 exists, the second case
    // shows that 0 means null even then.
    ASSERT_TRUE(Load("Refs",
                     "[ORB_1_0]\ntype = Entity(ORB)\n"
                     "[ORB_2_5]\ntype = Entity(ORB)\n[Attachable_5]\ntype = Attachable(Attachable_ORB)\n"
                     "pOtherEntity = 0\n"
                     "[ORB_3_6]\ntype = Entity(ORB)\n[Attachable_6]\ntype = Attachable(Attachable_ORB)\n"
                     "pOtherEntity = 99\n"
                     "[ORB_4_7]\ntype = Entity(ORB)\n[Attachable_7]\ntype = Attachable(Attachable_ORB)\n"
                     "pOtherEntity = 5\n"));
    // An id of 0 does not keep the entity itself from loading.
    ASSERT_NE(Named("ORB_1"), nullptr);
    EXPECT_EQ(Named("ORB_2")->GetComponent<Attachable>()->pOtherEntity, nullptr);
    EXPECT_EQ(Named("ORB_3")->GetComponent<Attachable>()->pOtherEntity, nullptr);
    // The valid reference still resolves after the two that ended as null.
    EXPECT_EQ(Named("ORB_4")->GetComponent<Attachable>()->pOtherEntity, Named("ORB_2"));
}

TEST_F(Levels, EntityWhoseDefinitionChangedListsItsOwnComponents)
{
    D().CloneEntity("MAGE");
    // The clone keeps Transform and Render while its definition now has Transform and Light, so
    // the two component sets no longer match.
    D().RemoveComponent(D().GetEntityDef("MAGE"), "Render");
    D().AddComponent(D().GetEntityDef("MAGE"), "Light");
    ASSERT_TRUE(D().SaveLevel("Edited"));
    // The clone's Render has no counterpart in the definition any more, which is reported while
    // the level is still written.
    EXPECT_TRUE(Expect("parent == nullptr || parentComponent != nullptr"));

    DestroyGame();
    ASSERT_TRUE(D().LoadLevel("Edited"));
    Entity* reloaded = Named("MAGE_1");
    ASSERT_NE(reloaded, nullptr);
    // The reloaded entity has the components the clone had when it was saved: Render is kept, and
    // the Light that only the definition gained is not added.
    EXPECT_TRUE(reloaded->HasComponentType(e_ctRender));
    EXPECT_TRUE(reloaded->HasComponentType(e_ctTransform));
    EXPECT_FALSE(reloaded->HasComponentType(e_ctLight));
}

TEST_F(Levels, LevelEntitiesAddToTheCloneNumbers)
{
    ASSERT_TRUE(Load("Knights", "[PLAYER_KNIGHT_1_40]\ntype = Entity(PLAYER_KNIGHT)\n"
                                "[PLAYER_KNIGHT_2_41]\ntype = Entity(PLAYER_KNIGHT)\n"
                                "[PLAYER_KNIGHT_3_42]\ntype = Entity(PLAYER_KNIGHT)\n"));
    // None of the three knights came from CloneEntity, but their numbers are taken, so the next
    // clone is number 4.
    EXPECT_EQ(D().CloneEntity("PLAYER_KNIGHT")->m_name, "PLAYER_KNIGHT_4");
}

TEST_F(Levels, NewLevelNeverReusesALiveIdNorAnnouncesAStaleRequest)
{
    m_listeners.push_back(std::make_unique<LevelListener>("Listener"));
    LevelListener& listener = *m_listeners.back();

    // A previous game: a clone still queued, and an entity that outlives the game.
    ASSERT_TRUE(Load("LevelA", kLevel));
    // Clones are queued for a later announcement, unlike level entities, which are announced
    // directly. These two requests are the stale ones that the next load has to drop.
    D().CloneEntity("PLAYER_KNIGHT");
    Entity* survivor = D().CloneEntity("MAGE");
    EXPECT_FALSE(CreateQueue().empty());

    // The new level's entities get ids above every live one; the stale requests are gone, but
    // a clone made while the level's entities are announced stays queued.
    listener.cloneOnCreate = true;
    ASSERT_TRUE(Load("LevelB",
                     "[CRATE_7]\ntype = Entity\nComponents = Transform\n[Transform_7]\ntype = Transform\n"));
    // The clone made in the handler is only queued, so the crate is the last entity announced so
    // far.
    Entity* crate = listener.created.back();
    ASSERT_EQ(crate->m_name, "CRATE");
    EXPECT_GT(crate->GetId(), survivor->GetId());
    // The survivor can still be found under its id; no new entity has taken its place.
    EXPECT_EQ(GameObj::LookUpGameObj(survivor->GetId()), survivor);
    ASSERT_NE(listener.handlerClone, nullptr);
    // Exactly one id remains: the requests from before the load are gone, and the crate itself
    // never entered the queue.
    EXPECT_EQ(CreateQueue(), std::list<unsigned>{listener.handlerClone->GetId()});
}

TEST_F(Levels, SaveGameWritesUnderTheDocumentsFolder)
{
    D().CloneEntity("PLAYER_KNIGHT");
    ASSERT_TRUE(D().SaveGame("LevelA"));
    // A saved game is stored under its bare name in Saves, without the .level extension that level
    // files get.
    const std::filesystem::path saved = std::filesystem::path(g_myDocsPath) / "Saves" / "LevelA";
    EXPECT_TRUE(std::filesystem::is_regular_file(saved));
    EXPECT_EQ(Blocks(saved.string()).size(), 1u);

    // A second save goes into the existing folder.
    EXPECT_TRUE(D().SaveGame("LevelA"));
}

TEST_F(Levels, SaveNamesThatLeaveTheFolderOrHoldControlCharactersAreRefused)
{
    D().CloneEntity("PLAYER_KNIGHT");
    // Paths, parent folders, the empty name and control characters are refused, and so is A..B,
    // where the two dots stand inside the name. The length 5 for the string with the zero byte
    // matters, as the literal alone would end at "ab".
    const std::string names[] = {"../Outside", "Sub/Level", "Sub\\Level", "..", "", "A..B",
                                 std::string("ab\0cd", 5), "tab\tname", "bell\x07", "del\x7f"};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(D().SaveLevel(name));
        EXPECT_FALSE(D().SaveGame(name));
    }
    // Ten names, each refused once by SaveLevel and once by SaveGame.
    EXPECT_EQ(LogCount("is no plain file name"), 20);
    // The zero byte is written out as \x00, so the log shows the whole name instead of stopping
    // there.
    EXPECT_EQ(LogCount("'ab\\x00cd'"), 2);
    EXPECT_FALSE(std::filesystem::exists("Outside.level"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(g_myDocsPath) / "Outside"));
    // A path cut off at the zero byte would have created a file called "ab".
    EXPECT_FALSE(std::filesystem::exists("Levels/ab"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(g_myDocsPath) / "Saves" / "ab"));
    EXPECT_TRUE(D().SaveLevel("Plain_Name-2"));
    // Bytes above 0x7F are not control characters, and a space is allowed too.
    EXPECT_TRUE(D().SaveLevel("Caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST_F(Levels, MissingLevelLoadsNothing)
{
    EXPECT_FALSE(D().LoadLevel("Nowhere"));
    EXPECT_TRUE(Expect("!\"Level file not found\""));
    // The name is taken over even though the load failed, so GetLevelName alone does not tell
    // whether a level is loaded.
    EXPECT_EQ(D().GetLevelName(), "Nowhere");
    EXPECT_TRUE(D().GetAllEntities().empty());
}

// One faulty piece of level text and the traces it must leave.
struct BadLevelCase
{
    const char* what;
    // Appended to a level that already holds a good knight with id 40.
    const char* blocks;
    // The text of the failed condition, spelled exactly as in the source, including the quotes of
    // a string literal.
    const char* assertion;
    // A part of the message that must be logged exactly once.
    const char* logText;
};

// A case has to keep its fault to itself, because the test expects one message for each level. The
// duplicate id relies on the 40 of the knight placed before it, and Transform_MAGE does exist, but
// as a component of another class than the Render asked for.
const BadLevelCase kBadLevelCases[] = {
    {"unknown type", "[FOO_9]\ntype = Nonsense\n", "!\"Non Entity/Component block in Level file\"",
     "Block FOO_9 isn't a component or entity"},
    {"duplicate id", "[CRATE_40]\ntype = Entity\nComponents = Transform\n",
     "getLevelEntity(blockName) == nullptr", "carries the id 40"},
    {"missing definition", "[WIZARD_1_9]\ntype = Entity(WIZARD)\n", "parent", "no definition WIZARD"},
    {"entity name without id", "[WIZARD]\ntype = Entity(MAGE)\n", "IDStart != std::string::npos",
     "[WIZARD]: an entity"},
    {"no components", "[CRATE_9]\ntype = Entity\n", "parent", "[CRATE_9]: no Components list"},
    {"missing component definition",
     "[MAGE_2_9]\ntype = Entity(MAGE)\n[Render_9]\ntype = Render(Render_WIZARD)\n", "parent",
     "no Render definition Render_WIZARD"},
    {"component definition of another class",
     "[MAGE_2_9]\ntype = Entity(MAGE)\n[Render_9]\ntype = Render(Transform_MAGE)\n", "parent",
     "no Render definition Transform_MAGE"},
    {"unclaimed component", "[Render_77]\ntype = Render\n", "!\"Level component with no parent\"",
     "[Render_77]: no entity of the level takes"},
    {"listed class without block",
     "[CRATE_9]\ntype = Entity\nComponents = Transform,Render\n[Transform_9]\ntype = Transform\n",
     "component", "no block [Render_9]"},
};

class LevelBadInput : public Levels, public ::testing::WithParamInterface<BadLevelCase>
{
};

TEST_P(LevelBadInput, IsReportedOnceAndTheRestLoads)
{
    const BadLevelCase& bad = GetParam();
    // Starts before the load, so that everything written to stderr meanwhile can be searched
    // below.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(
        Load("Bad", "[PLAYER_KNIGHT_1_40]\ntype = Entity(PLAYER_KNIGHT)\n" + std::string(bad.blocks)));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Expect(bad.assertion));
    EXPECT_EQ(LogCount(bad.logText), 1);
    // The message must also name the file, and the file must not turn up in a second message.
    EXPECT_EQ(LogCount("Levels/Bad.level"), 1);
    // Where the user looks, too.
    EXPECT_NE(err.find(bad.logText), std::string::npos) << err;

    Entity* knight = Named("PLAYER_KNIGHT_1");
    ASSERT_NE(knight, nullptr);
    // Transform and CharacterController: the bad block behind it must not cost the knight a
    // component.
    EXPECT_EQ(knight->m_components.size(), 2u);
    for (const auto& [id, entity] : D().GetAllEntities())
        for (const auto& [type, component] : entity->m_components)
        {
            EXPECT_EQ(component->GetParent(), entity);
            // Each component must be stored under the type of its own class. A Transform taken
            // over as Render would show up here.
            EXPECT_EQ(GetComponentType(component->GetTypeName()), type);
        }
    // What loaded can be written again.
    EXPECT_TRUE(D().SaveLevel("Again"));
}

INSTANTIATE_TEST_SUITE_P(Blocks, LevelBadInput, ::testing::ValuesIn(kBadLevelCases),
                         Testing::CaseName<BadLevelCase>);
} // namespace
