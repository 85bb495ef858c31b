// The Design's definitions and entities: the design file, clones and copies, marking, the
// Singleton entity and "SCANNER_OBJECT".

#include "Core/BTScriptFunctions.h"
#include "Tests/Core/RoutineTestRoutine.h"
#include "Tests/Support/CoreFixtures.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
// One definition cut into blocks that can be joined in any order, since each ends with a newline.
// The entity block comes first and the two it lists follow.
const std::array<std::string, 3> kKnightBlocks = {
    "[PLAYER_KNIGHT]\ntype = Entity\nComponents = Transform,CharacterController\n",
    "[Transform_PLAYER_KNIGHT]\ntype = Transform\n",
    "[CharacterController_PLAYER_KNIGHT]\ntype = CharacterController\n",
};

std::string KnightDesign()
{
    return kKnightBlocks[0] + kKnightBlocks[1] + kKnightBlocks[2];
}

// Builds the mask expected for a set of component ids. For example 47 is Transform, 26
// CharacterController and 48 Render, so the knight is {47, 26}. The order of the ids does not
// matter, and an id of 64 or more would make set throw.
std::bitset<64> Bits(std::initializer_list<int> bits)
{
    std::bitset<64> mask;
    for (int bit : bits)
        mask.set(bit);
    return mask;
}

// Returns the Singleton's own list, not a copy, so the reference shows later clones and ends with
// the Design. These tests run no routine update that would drain it, so the ids pile up in order
// of creation.
const std::list<unsigned>& CreationQueue(Design& design)
{
    return design.GetSingletonEntity()->GetComponent<CreateEntity>()->entityIds;
}

using DesignDefinitions = Testing::DesignTest;

TEST_F(DesignDefinitions, DefinitionLoadsInAnyBlockOrderWithItsMask)
{
    // The order has to start sorted, because next_permutation returns false once it wraps round to
    // the sorted order. The do loop also runs that first order, which makes six loads.
    std::array<int, 3> order = {0, 1, 2};
    do
    {
        // A failure then names the order it happened in: "201" means the CharacterController
        // block, the entity block, then the Transform block.
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        // Each order needs an empty Design, as names left from the previous load would be refused
        // as taken.
        DestroyDesign();
        m_design = std::make_unique<Design>();
        ASSERT_TRUE(LoadDesign(kKnightBlocks[order[0]] + kKnightBlocks[order[1]] + kKnightBlocks[order[2]]));

        EntityDef* knight = D().GetEntityDef("PLAYER_KNIGHT");
        ASSERT_NE(knight, nullptr);
        EXPECT_EQ(knight->m_name, "PLAYER_KNIGHT");
        EXPECT_EQ(knight->m_componentMask, Bits({47, 26}));
        ASSERT_EQ(knight->m_components.size(), 2u);
        for (const char* block : {"Transform_PLAYER_KNIGHT", "CharacterController_PLAYER_KNIGHT"})
        {
            Component* component = D().GetComponentDef(block);
            ASSERT_NE(component, nullptr) << block;
            EXPECT_EQ(component->m_name, block);
            EXPECT_EQ(component->GetParent(), knight);
            // The component found by block name and the one the entity holds under its type id
            // must be the same object, because the Design keeps two ways to reach it.
            EXPECT_EQ(knight->GetComponent(GetComponentType(component->GetTypeName())), component);
            ASSERT_NE(component->GetMeta(), nullptr);
            EXPECT_STREQ(component->GetMeta()->GetName(), component->GetTypeName());
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(DesignDefinitions, ClonesAreNumberedPerDefinitionAndQueued)
{
    ASSERT_TRUE(LoadDesign(KnightDesign()));
    EntityDef* knight = D().GetEntityDef("PLAYER_KNIGHT");

    std::vector<Entity*> clones;
    for (int i = 0; i < 3; ++i)
        clones.push_back(D().CloneEntity("PLAYER_KNIGHT"));

    // Collects the ids in cloning order, to be compared with the whole creation queue below. A
    // missing, doubled or reordered request would show.
    std::list<unsigned> ids;
    for (int i = 0; i < 3; ++i)
    {
        Entity* clone = clones[i];
        ASSERT_NE(clone, nullptr);
        ids.push_back(clone->GetId());
        EXPECT_EQ(clone->m_name, "PLAYER_KNIGHT_" + std::to_string(i + 1));
        EXPECT_EQ(clone->m_componentMask, knight->m_componentMask);
        EXPECT_EQ(D().LookUpEntity(clone->GetId()), clone);
        EXPECT_EQ(D().GetParentEntityDef(clone), knight);
        for (const auto& [type, component] : clone->m_components)
        {
            // A clone gets its own component objects with itself as parent. Only the meta type is
            // shared, and the component keeps the definition's name, such as
            // Transform_PLAYER_KNIGHT, without the clone's number.
            EXPECT_NE(component, knight->GetComponent(type));
            EXPECT_EQ(component->GetParent(), clone);
            EXPECT_EQ(component->GetMeta(), knight->GetComponent(type)->GetMeta());
            EXPECT_EQ(component->m_name, knight->GetComponent(type)->m_name);
        }
    }
    EXPECT_EQ(CreationQueue(D()), ids);
    EXPECT_NE(clones[0]->GetComponent(e_ctTransform), clones[1]->GetComponent(e_ctTransform));

    // An unknown name clones nothing.
    EXPECT_EQ(D().CloneEntity("PLAYER_WIZARD"), nullptr);
    // The failed clone must leave no trace: neither an entity in the map nor an id in the creation
    // queue.
    EXPECT_EQ(D().GetAllEntities().size(), 3u);
    EXPECT_EQ(CreationQueue(D()).size(), 3u);
}

TEST_F(DesignDefinitions, CopiesKeepTheNameAndTheDefinition)
{
    ASSERT_TRUE(LoadDesign(KnightDesign()));
    D().CloneEntity("PLAYER_KNIGHT");
    Entity* second = D().CloneEntity("PLAYER_KNIGHT");

    Entity* copy = D().CopyEntity(second->GetId());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetId(), second->GetId());
    // A copy takes the source's name unchanged, so two live entities are now called
    // PLAYER_KNIGHT_2. Entity names are not unique; ids are what tells them apart.
    EXPECT_EQ(copy->m_name, "PLAYER_KNIGHT_2");
    EXPECT_EQ(D().GetParentEntityDef(copy), D().GetEntityDef("PLAYER_KNIGHT"));
    EXPECT_EQ(copy->GetComponent(e_ctTransform)->GetParent(), copy);
    EXPECT_NE(copy->GetComponent(e_ctTransform), second->GetComponent(e_ctTransform));
    // A copy is announced like a clone, through the same queue.
    EXPECT_EQ(CreationQueue(D()).back(), copy->GetId());

    // Copying does not use up a number: after two clones and one copy the next clone is still the
    // third.
    EXPECT_EQ(D().CloneEntity("PLAYER_KNIGHT")->m_name, "PLAYER_KNIGHT_3");
    EXPECT_EQ(D().CopyEntity(12345u), nullptr);
}

// Destruction has two stages. Marking takes the entity out of the Design's maps and tells the
// routines at once, while the object itself stays in the game object registry until
// ReleaseFlaggedGameObjs.
TEST_F(DesignDefinitions, MarkedEntitiesLeaveTheMapsAtOnceAndTheRegistryAtTheRelease)
{
    ASSERT_TRUE(LoadDesign(KnightDesign()));
    auto& listener = AddRoutine<Testing::TestRoutine>("Listener");
    Entity* clone = D().CloneEntity("PLAYER_KNIGHT");
    const unsigned id = clone->GetId();
    EXPECT_EQ(BTScript::LookUpEntity(id), clone);

    // Tree scripts look entities up through the Design too.
    D().MarkEntityDestroy(clone);
    EXPECT_EQ(D().LookUpEntity(id), nullptr);
    EXPECT_EQ(BTScript::LookUpEntity(id), nullptr);
    EXPECT_EQ(D().GetParentEntityDef(clone), nullptr);
    // The object still exists here, which is why the test may go on using the pointer after the
    // mark.
    EXPECT_EQ(GameObj::LookUpGameObj(id), clone);
    EXPECT_TRUE(clone->IsDestroyed());
    // The listener hears of the destruction during the mark itself, as no routine update has run
    // in this test.
    EXPECT_EQ(listener.destroyed, std::vector<Entity*>{clone});

    // A second mark, by pointer or id, does nothing more.
    D().MarkEntityDestroy(clone);
    D().MarkEntityDestroy(id);
    EXPECT_EQ(listener.destroyed.size(), 1u);

    ReleaseFlaggedGameObjs();
    // The release frees the entity, so clone is dangling from here and only the id may be used.
    EXPECT_EQ(GameObj::LookUpGameObj(id), nullptr);
}

TEST_F(DesignDefinitions, SingletonHoldsTheSingletonTypesAndIsNoLiveEntity)
{
    // An empty design is a valid one: the load succeeds and the built-in objects are there.
    ASSERT_TRUE(LoadDesign(""));
    Entity* singleton = D().GetSingletonEntity();
    ASSERT_NE(singleton, nullptr);
    EXPECT_EQ(singleton->m_name, "Singleton");
    EXPECT_EQ(singleton->m_componentMask.to_ullong(), kSingletonComponentMask);
    EXPECT_EQ(singleton->m_components.size(), 28u);
    // Walks the ids and not the entity's components, so a singleton type that the Singleton lacks
    // is noticed.
    for (int id = 0; id < e_ctCount; ++id)
    {
        const ComponentType type = static_cast<ComponentType>(id);
        if (!IsSingletonComponent(type))
            continue;
        const char* name = GetComponentTypeName(type);
        Component* component = D().GetSingletonComponent(name);
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(component, singleton->GetComponent(type));
        EXPECT_EQ(component->GetParent(), singleton);
        // Singleton components are named by their class alone, with no entity suffix. This is why
        // a design block called GameSettings counts as a taken name.
        EXPECT_EQ(component->m_name, name);
        ASSERT_NE(component->GetMeta(), nullptr);
        EXPECT_STREQ(component->GetMeta()->GetName(), name);
    }
    // The Singleton has an id but is kept out of the entity map, so neither the Design nor a tree
    // script can reach it by that id.
    EXPECT_EQ(D().LookUpEntity(singleton->GetId()), nullptr);
    EXPECT_EQ(BTScript::LookUpEntity(singleton->GetId()), nullptr);
    EXPECT_TRUE(D().GetAllEntities().empty());
}

TEST_F(DesignDefinitions, ScannerObjectIsBuiltInAndNotWritten)
{
    ASSERT_TRUE(LoadDesign(KnightDesign()));
    EntityDef* scanner = D().GetEntityDef("SCANNER_OBJECT");
    ASSERT_NE(scanner, nullptr);
    // Four components: 47 is Transform and 56 is FtEntity, and the other two bits are the Scanner
    // and the Collider.
    EXPECT_EQ(scanner->m_componentMask, Bits({41, 47, 55, 56}));
    for (const char* block : {"Transform_SCANNER_OBJECT", "Scanner_SCANNER_OBJECT", "FtEntity_SCANNER_OBJECT",
                              "Collider_SCANNER_OBJECT"})
    {
        Component* component = D().GetComponentDef(block);
        ASSERT_NE(component, nullptr) << block;
        EXPECT_EQ(component->GetParent(), scanner);
        EXPECT_EQ(component->m_name, block);
    }

    // A built-in definition is cloned and numbered just like one from the file.
    Entity* clone = D().CloneEntity("SCANNER_OBJECT");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_components.size(), 4u);
    EXPECT_EQ(clone->m_name, "SCANNER_OBJECT_1");
    auto* collider = clone->GetComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->gameLayer, e_playerLayer);
    EXPECT_EQ(collider->physShape, e_sphere);
    // Only the layer and the shape are set for the scanner. Comparing with a fresh Collider keeps
    // the check right if the default scale changes.
    EXPECT_EQ(collider->scale, Collider().scale);

    ASSERT_TRUE(D().SaveDesign());
    const std::string saved = m_dir.Read("Levels/design.txt");
    EXPECT_NE(saved.find("[PLAYER_KNIGHT]"), std::string::npos);
    // Writing it would make the next load fail on itself, since a block with a built-in name is
    // refused as taken.
    EXPECT_EQ(saved.find("SCANNER_OBJECT"), std::string::npos);
}

TEST_F(DesignDefinitions, MissingDesignFileLeavesOnlyTheBuiltInObjects)
{
    // A false result does not mean an empty Design: the Singleton and SCANNER_OBJECT are made even
    // without a file.
    EXPECT_FALSE(D().LoadDesign());
    // The report names its source from the repository root, wherever the program was built.
    ASSERT_FALSE(m_asserts.Reports().empty());
    EXPECT_EQ(m_asserts.Reports().back().file, "Source/Core/DesignFile.cpp");
    EXPECT_TRUE(Expect("!\"Design file not found\""));
    EXPECT_NE(D().GetSingletonEntity(), nullptr);
    ASSERT_EQ(D().GetAllEntityDefs().size(), 1u);
    EXPECT_EQ(D().GetAllEntityDefs().begin()->first, "SCANNER_OBJECT");
}

TEST_F(DesignDefinitions, SavedDesignKeepsSingletonAndUnlistedBlocksWithTheirValues)
{
    // Covers the kinds of block a save could lose: definitions, a component block no entity lists,
    // and singleton blocks whose names differ from their class.
    ASSERT_TRUE(LoadDesign(KnightDesign() +
                           "[MAGE]\ntype = Entity\nComponents = Render,Transform\n"
                           "[Render_MAGE]\ntype = Render\n[Transform_MAGE]\ntype = Transform\n"
                           "[Transform_LOOSE]\ntype = Transform\npos = 1,2,3\n"
                           "[Sky]\ntype = SkyDomeComponent\ntexture = night.png\n"
                           "[Settings]\ntype = GameSettings\n"));
    Component* loose = D().GetComponentDef("Transform_LOOSE");
    ASSERT_NE(loose, nullptr);
    // A component block that no entity lists is kept, but without a parent.
    EXPECT_EQ(loose->GetParent(), nullptr);

    // The values written are those of the moment of the save.
    static_cast<Transform*>(loose)->scale = glm::vec3(2);
    // The loaded file said night.png. Finding dawn.png after the reload proves that the save wrote
    // the value in memory and not the text it had read.
    static_cast<SkyDomeComponent*>(D().GetSingletonComponent("SkyDomeComponent"))->texture = "dawn.png";
    ASSERT_TRUE(D().SaveDesign());
    const std::string saved = m_dir.Read("Levels/design.txt");
    for (const char* block : {"[Transform_LOOSE]", "[Sky]", "[Settings]"})
        EXPECT_NE(saved.find(block), std::string::npos) << block;

    DestroyDesign();
    m_design = std::make_unique<Design>();
    ASSERT_TRUE(D().LoadDesign());
    // PLAYER_KNIGHT, MAGE and the built-in SCANNER_OBJECT. The loose Transform and the singleton
    // blocks are no entity definitions.
    EXPECT_EQ(D().GetAllEntityDefs().size(), 3u);
    EXPECT_EQ(D().GetEntityDef("PLAYER_KNIGHT")->m_componentMask, Bits({47, 26}));
    EXPECT_EQ(D().GetEntityDef("MAGE")->m_componentMask, Bits({47, 48}));
    EXPECT_EQ(D().GetComponentDef("Render_MAGE")->GetParent(), D().GetEntityDef("MAGE"));
    auto* reloaded = static_cast<Transform*>(D().GetComponentDef("Transform_LOOSE"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetParent(), nullptr);
    // The position came from the original file and the scale from the edit made after loading, so
    // both have to be written.
    EXPECT_EQ(reloaded->pos, glm::vec3(1, 2, 3));
    EXPECT_EQ(reloaded->scale, glm::vec3(2));
    EXPECT_EQ(static_cast<SkyDomeComponent*>(D().GetSingletonComponent("SkyDomeComponent"))->texture,
              "dawn.png");

    // Saving again gives the same text.
    ASSERT_TRUE(D().SaveDesign());
    // Equal text means that block order and number formatting survive a round trip, so saving
    // without an edit does not alter the file.
    EXPECT_EQ(m_dir.Read("Levels/design.txt"), saved);
}

// The game's own design file gives the Singleton its starting values; a save must keep them.
TEST_F(DesignDefinitions, SavingTheShippedDesignKeepsItsSingletonValues)
{
    // Binary mode keeps the line endings as they are, so the Design gets the same bytes the
    // shipped file holds.
    std::ifstream shipped(std::string(PT_DATA_DIR) + "/Levels/design.txt", std::ios::binary);
    ASSERT_TRUE(shipped.good());
    const std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(LoadDesign(text));
    // Turns the singleton components into text. It looks up the Design each time it is called, so
    // the same lambda serves before and after the Design is replaced.
    const auto singletonTexts = [this]
    {
        std::vector<std::string> texts;
        for (const auto& [type, component] : D().GetSingletonEntity()->m_components)
            texts.push_back(component->m_meta->ConvertToString(component));
        return texts;
    };
    // Taken as text before the save, because the components themselves are destroyed with the
    // first Design.
    const std::vector<std::string> loaded = singletonTexts();

    ASSERT_TRUE(D().SaveDesign());
    const std::string saved = m_dir.Read("Levels/design.txt");
    for (const char* block : {"[CameraComponent_Singleton]", "[ShadowBufferComponent_Singleton]",
                              "[SkyDomeComponent_Singleton]", "[PlayerDataComponent_Singleton]"})
        EXPECT_NE(saved.find(block), std::string::npos) << block;

    DestroyDesign();
    m_design = std::make_unique<Design>();
    ASSERT_TRUE(D().LoadDesign());
    EXPECT_EQ(singletonTexts(), loaded);
    // A fixed value from the shipped file. Without it the comparison above would also pass if both
    // loads had ignored the file and left the defaults.
    EXPECT_EQ(static_cast<SkyDomeComponent*>(D().GetSingletonComponent("SkyDomeComponent"))->texture,
              "sky.jpg");
}

TEST_F(DesignDefinitions, BlockValuesReachDefinitionsUnlistedBlocksAndSingletons)
{
    // The Transform block stands before the entity that lists it, so its values have to be kept
    // until the definition claims them.
    ASSERT_TRUE(LoadDesign("[Transform_PLAYER_KNIGHT]\ntype = Transform\npos = 1,2,3\n" + kKnightBlocks[0] +
                           kKnightBlocks[2] +
                           "[Collider_LOOSE]\ntype = Collider\nphysShape = 1\n"
                           "[Sky]\ntype = SkyDomeComponent\ntexture = night.png\n"));
    auto* transform = D().GetEntityDef("PLAYER_KNIGHT")->GetComponent<Transform>();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->pos, glm::vec3(1, 2, 3));
    auto* loose = static_cast<Collider*>(D().GetComponentDef("Collider_LOOSE"));
    ASSERT_NE(loose, nullptr);
    // The file stores the shape as a number, and the 1 read from it is e_box.
    EXPECT_EQ(loose->physShape, e_box);
    auto* sky = static_cast<SkyDomeComponent*>(D().GetSingletonComponent("SkyDomeComponent"));
    EXPECT_EQ(sky->texture, "night.png");
    // The block called Sky only supplies values: the component keeps its class name, and no
    // definition can be found under the block's name.
    EXPECT_EQ(sky->m_name, "SkyDomeComponent");
    EXPECT_EQ(D().GetComponentDef("Sky"), nullptr);

    // Clones start with the definition's values.
    EXPECT_EQ(D().CloneEntity("PLAYER_KNIGHT")->GetComponent<Transform>()->pos, glm::vec3(1, 2, 3));

    // Written back and read again in a new Design, the values stay.
    ASSERT_TRUE(D().SaveDesign());
    DestroyDesign();
    m_design = std::make_unique<Design>();
    ASSERT_TRUE(D().LoadDesign());
    EXPECT_EQ(D().GetEntityDef("PLAYER_KNIGHT")->GetComponent<Transform>()->pos, glm::vec3(1, 2, 3));
}

// Apply copies from an entity to its definition and Revert the other way. Both carry only the
// members that are written to files, and collisionMask, which is not, shows the difference.
TEST_F(DesignDefinitions, ApplyAndRevertCopyOnlySerializedMembers)
{
    ASSERT_TRUE(LoadDesign("[PROBE]\ntype = Entity\nComponents = Transform,Collider\n"
                           "[Transform_PROBE]\ntype = Transform\n[Collider_PROBE]\ntype = Collider\n"));
    EntityDef* probe = D().GetEntityDef("PROBE");
    auto* defCollider = probe->GetComponent<Collider>();
    Entity* clone = D().CloneEntity(probe);
    auto* collider = clone->GetComponent<Collider>();
    collider->physShape = e_cylinder;
    // 7 differs from the definition's 255, so a wrongly copied mask would be visible in either
    // direction.
    collider->collisionMask = 7;
    clone->GetComponent<Transform>()->pos = glm::vec3(4, 5, 6);

    EXPECT_EQ(D().ApplyToEntityDef(clone->GetId()), probe);
    EXPECT_EQ(defCollider->physShape, e_cylinder);
    // The shape went over, but the definition's mask is still 255 and not the entity's 7.
    EXPECT_EQ(defCollider->collisionMask, 255);
    EXPECT_EQ(probe->GetComponent<Transform>()->pos, glm::vec3(4, 5, 6));

    // Revert brings the definition's values back; the unsaved mask stays the entity's own.
    defCollider->physShape = e_box;
    // Again a value that differs from the entity's. After the revert the entity must still have 7
    // and not 9.
    defCollider->collisionMask = 9;
    clone->GetComponent<Transform>()->pos = glm::vec3(0);
    EXPECT_EQ(D().RevertToEntityDef(clone), clone);
    EXPECT_EQ(collider->physShape, e_box);
    EXPECT_EQ(collider->collisionMask, 7);
    // The definition got this position from the apply above. The entity was set to zero in
    // between, so the value can only have come back through the revert.
    EXPECT_EQ(clone->GetComponent<Transform>()->pos, glm::vec3(4, 5, 6));

    // A type the definition lost is reported and skipped; the others are still copied.
    D().RemoveComponent(probe, "Collider");
    clone->GetComponent<Transform>()->pos = glm::vec3(8);
    EXPECT_EQ(D().ApplyToEntityDef(clone), probe);
    EXPECT_TRUE(Expect("component != nullptr"));
    EXPECT_EQ(probe->GetComponent<Transform>()->pos, glm::vec3(8));
    // Applying does not give the removed Collider back to the definition.
    EXPECT_EQ(probe->m_components.size(), 1u);
    EXPECT_EQ(D().ApplyToEntityDef(424242u), nullptr);
    EXPECT_EQ(D().RevertToEntityDef(424242u), nullptr);
}

// One faulty piece of a design file together with the reports it must cause. The text in what
// becomes the test name, so "built-in name" runs as built_in_name and each text must be unique.
struct BadDesignCase
{
    const char* what;
    // Appended to the complete knight design, so the fault is met after good blocks have been
    // read.
    const char* blocks;
    const char* assertion; ///< null: the text reader reports it
    // Part of the message and not the whole line. It must occur exactly once in the core log.
    const char* logText;
};

// Some rows depend on rules seen elsewhere: "Transform const" gives the same id as "Transform" and
// so counts as listed twice, and a component block is looked up by class and entity name, which is
// why Render_MAGE is the one missed or found with another class.
const BadDesignCase kBadDesignCases[] = {
    {"unknown type", "[FOO]\ntype = Nonsense\n", "!\"Non Entity/Component block in design file\"",
     "Block FOO isn't a component or entity"},
    {"no type", "[FOO]\nsize = 3\n", "!\"Non Entity/Component block in design file\"",
     "Block FOO isn't a component or entity"},
    {"duplicate name", "[PLAYER_KNIGHT]\ntype = Entity\nComponents = Transform\n",
     "GetEntityDef(blockName) == nullptr && GetComponentDef(blockName) == nullptr",
     "[PLAYER_KNIGHT]: the name is taken"},
    {"built-in name", "[SCANNER_OBJECT]\ntype = Entity\nComponents = Transform\n",
     "GetEntityDef(blockName) == nullptr && GetComponentDef(blockName) == nullptr",
     "[SCANNER_OBJECT]: the name is taken"},
    {"singleton class name", "[GameSettings]\ntype = GameSettings\n",
     "GetEntityDef(blockName) == nullptr && GetComponentDef(blockName) == nullptr",
     "[GameSettings]: the name is taken"},
    {"unknown listed class",
     "[MAGE]\ntype = Entity\nComponents = Transform,Wand\n[Transform_MAGE]\ntype = Transform\n",
     "type != ComponentType::e_ctUnknown", "'Wand' in Components is no component class"},
    {"listed singleton",
     "[MAGE]\ntype = Entity\nComponents = Transform,GameSettings\n[Transform_MAGE]\ntype = Transform\n",
     "!IsSingletonComponent(type)", "'GameSettings' in Components is a singleton class"},
    {"listed twice",
     "[MAGE]\ntype = Entity\nComponents = Transform,Transform const\n[Transform_MAGE]\ntype = Transform\n",
     "!entity->HasComponentType(type)", "'Transform const' is listed twice"},
    {"missing component block",
     "[MAGE]\ntype = Entity\nComponents = Transform,Render\n[Transform_MAGE]\ntype = Transform\n",
     "component", "no block [Render_MAGE]"},
    {"block of another class",
     "[MAGE]\ntype = Entity\nComponents = Transform,Render\n[Transform_MAGE]\ntype = Transform\n"
     "[Render_MAGE]\ntype = Light\n",
     "!\"Component block of another class\"", "its Render block holds a Light"},
    {"parenthesised type", "[MAGE]\ntype = Entity(PLAYER_KNIGHT)\n", "overriddens.empty()",
     "[MAGE]: a design block"},
    {"no component list", "[MAGE]\ntype = Entity\n", "parent", "[MAGE]: no Components list"},
    {"truncated block header", "[MAGE\ntype = Entity\n", nullptr, "lacks its closing ']'"},
};

class DesignBadInput : public Testing::DesignTest, public ::testing::WithParamInterface<BadDesignCase>
{
};

TEST_P(DesignBadInput, IsReportedOnceAndTheRestLoads)
{
    const BadDesignCase& bad = GetParam();
    // The capture must start before the load and is ended by GetCapturedStderr, so only output
    // from the load is compared.
    testing::internal::CaptureStderr();
    // The load still returns true: a bad block is reported and left out, and does not make the
    // whole file fail.
    ASSERT_TRUE(LoadDesign(KnightDesign() + bad.blocks));
    const std::string err = testing::internal::GetCapturedStderr();
    if (bad.assertion)
    {
        EXPECT_TRUE(Expect(bad.assertion));
    }
    EXPECT_EQ(LogCount(bad.logText), 1);
    // The file name also appears once, so one fault leads to one message and not to a chain of
    // further ones.
    EXPECT_EQ(LogCount("design.txt"), 1);
    // Where the user looks, too.
    EXPECT_NE(err.find(bad.logText), std::string::npos) << err;

    // The good definition is whole.
    EntityDef* knight = D().GetEntityDef("PLAYER_KNIGHT");
    ASSERT_NE(knight, nullptr);
    // In the duplicate case the second block lists only Transform. Bit 26 being set shows that the
    // first definition won and was not overwritten.
    EXPECT_EQ(knight->m_componentMask, Bits({47, 26}));
    EXPECT_EQ(D().GetComponentDef("Transform_PLAYER_KNIGHT")->GetParent(), knight);

    // What was read of a partial definition stays consistent: every part is owned by it.
    if (EntityDef* mage = D().GetEntityDef("MAGE"))
    {
        for (const auto& [type, component] : mage->m_components)
        {
            EXPECT_TRUE(mage->m_componentMask.test(type));
            EXPECT_EQ(component->GetParent(), mage);
            // The key under which the definition holds a part must fit the part's real class. With
            // the Light in the Render block, that Light must not end up under Render.
            EXPECT_EQ(GetComponentType(component->GetTypeName()), type);
        }
        // Even a definition with missing parts has to be clonable.
        EXPECT_NE(D().CloneEntity(mage), nullptr);
    }
    EXPECT_NE(D().CloneEntity("PLAYER_KNIGHT"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Blocks, DesignBadInput, ::testing::ValuesIn(kBadDesignCases),
                         Testing::CaseName<BadDesignCase>);
} // namespace
