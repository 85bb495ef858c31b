/*
 * Checks how pointers to entities and definitions pass through the reflection system as text, as
 * block values, in comparison and in assignment. The types are looked up by their registered names
 * and are handed the address of a pointer, so the value they work on is the pointer itself. An
 * entity is written as its id and a definition as its name, while reading back needs something to
 * resolve against and otherwise stores null. The main fixture keeps a Design with one object of
 * each kind and a text block to write into; a second fixture runs with no Design at all.
 */
#include "Core/Design.h"
#include "Core/Entity.h"
#include "Core/MetaManager.h"
#include "Tests/Support/TestSupport.h"
#include "Base/TextSerializer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Entity and definition references through their registered types, with a Design that holds one
// entity and one definition but resolves no reference yet.
class EntityReference : public Testing::CheckedTest
{
protected:
    // Both objects come from the Design's own pools, and the block is made before a test runs, so
    // tests can serialize into m_block straight away.
    EntityReference()
    {
        m_entity = m_design.m_entityPool.Construct();
        m_definition = m_design.m_entityDefPool.Construct();
        m_definition->m_name = "PLAYER_KNIGHT";
        m_block = m_text.GetBlockId("Entity_1", true);
    }
    // The objects are flagged first and released second, while m_design is still alive: members
    // are destroyed only after this body has run.
    ~EntityReference() override
    {
        m_entity->FlagForDeletion();
        m_definition->FlagForDeletion();
        ReleaseFlaggedGameObjs();
    }

    // The name must match the registered spelling exactly: the pointer types have a space before
    // the star, the vector types have none. A failed lookup is reported here, and the callers then
    // stop on their own ASSERT.
    static const meta::Type* TypeNamed(const char* name)
    {
        const meta::Type* type = meta::Cast<meta::Type>(meta::GetName(name));
        EXPECT_NE(type, nullptr) << name;
        return type;
    }

    // Declared first and therefore destroyed last, after the text serializer.
    Design m_design;
    Entity* m_entity = nullptr;
    EntityDef* m_definition = nullptr;
    TextSerializer m_text;
    int m_block = -1;
};

TEST_F(EntityReference, EntityIsWrittenAsItsIdAndNullAsZero)
{
    const meta::Type* type = TypeNamed("Entity *");
    ASSERT_NE(type, nullptr);
    Entity* none = nullptr;

    EXPECT_EQ(type->ConvertToString(&m_entity), std::to_string(m_entity->GetId()));
    EXPECT_EQ(type->ConvertToString(&none), "0");

    type->Serialize(&m_entity, m_text, m_block, "target");
    type->Serialize(&none, m_text, m_block, "nothing");
    EXPECT_EQ(m_text.GetString(m_block, "target", ""), std::to_string(m_entity->GetId()));
    EXPECT_EQ(m_text.GetString(m_block, "nothing", ""), "0");
}

TEST_F(EntityReference, DefinitionIsWrittenAsItsNameAndNullDiffersBetweenTextAndBlock)
{
    const meta::Type* type = TypeNamed("EntityDef *");
    ASSERT_NE(type, nullptr);
    EntityDef* none = nullptr;

    EXPECT_EQ(type->ConvertToString(&m_definition), "PLAYER_KNIGHT");
    EXPECT_EQ(type->ConvertToString(&none), "NONE");

    // In a block null is the empty text, not "NONE".
    type->Serialize(&m_definition, m_text, m_block, "spawn");
    type->Serialize(&none, m_text, m_block, "nothing");
    // The fallback "?" separates a key that was stored with empty text from a key that is absent.
    // With "" as the fallback, the null case below could not tell them apart.
    EXPECT_EQ(m_text.GetString(m_block, "spawn", "?"), "PLAYER_KNIGHT");
    EXPECT_EQ(m_text.GetString(m_block, "nothing", "?"), "");
}

// Outside a level load no id resolves, and the Design holds no definition by name yet, so every
// text and every block value reads back as null, whatever the pointer held before.
TEST_F(EntityReference, ReadingOutsideALevelLoadGivesNull)
{
    const meta::Type* entityType = TypeNamed("Entity *");
    const meta::Type* definitionType = TypeNamed("EntityDef *");
    ASSERT_NE(entityType, nullptr);
    ASSERT_NE(definitionType, nullptr);
    m_text.SetInt(m_block, "target", static_cast<int>(m_entity->GetId()));
    m_text.SetString(m_block, "spawn", "PLAYER_KNIGHT");

    const std::string ownId = std::to_string(m_entity->GetId());
    // The texts cover the id of an entity that does exist, the null form, the largest 32-bit
    // unsigned value and a text that is no number.
    for (const std::string& text : {ownId, std::string("0"), std::string("4294967295"), std::string("junk")})
    {
        // Starting from a live pointer shows that null was really written. A reader that left the
        // target alone would keep m_entity and fail.
        Entity* entity = m_entity;
        entityType->ConvertFromString(&entity, text);
        EXPECT_EQ(entity, nullptr) << text;
    }
    for (const std::string& text : {std::string("PLAYER_KNIGHT"), std::string("NONE"), std::string()})
    {
        EntityDef* definition = m_definition;
        definitionType->ConvertFromString(&definition, text);
        EXPECT_EQ(definition, nullptr) << text;
    }
    // A key that is absent must also overwrite the pointer with null, not leave the old value in
    // place.
    for (const char* key : {"target", "missing"})
    {
        Entity* entity = m_entity;
        entityType->Deserialize(&entity, m_text, m_block, key);
        EXPECT_EQ(entity, nullptr) << key;
    }
    for (const char* key : {"spawn", "missing"})
    {
        EntityDef* definition = m_definition;
        definitionType->Deserialize(&definition, m_text, m_block, key);
        EXPECT_EQ(definition, nullptr) << key;
    }
}

// Without any Design there is nothing to resolve against; reading must not reach for one.
class EntityReferenceWithoutDesign : public Testing::CheckedTest
{
};

TEST_F(EntityReferenceWithoutDesign, ReadsAsNull)
{
    const auto* entityType = meta::Cast<meta::Type>(meta::GetName("Entity *"));
    const auto* definitionType = meta::Cast<meta::Type>(meta::GetName("EntityDef *"));
    ASSERT_NE(entityType, nullptr);
    ASSERT_NE(definitionType, nullptr);
    // This precondition gives the test its meaning: with a Design present, the null results could
    // come from a failed lookup instead.
    ASSERT_EQ(Design::GetInstance(), nullptr);

    // A made-up non-null address that is never followed. It only has to differ from null, so that
    // the write can be seen.
    auto* marker = reinterpret_cast<Entity*>(std::uintptr_t{0x1000});
    Entity* entity = marker;
    entityType->ConvertFromString(&entity, "7");
    EXPECT_EQ(entity, nullptr);
    auto* definition = reinterpret_cast<EntityDef*>(marker);
    definitionType->ConvertFromString(&definition, "PLAYER_KNIGHT");
    EXPECT_EQ(definition, nullptr);
}

TEST_F(EntityReference, CompareAndAssignUseTheWholeAddress)
{
    const meta::Type* type = TypeNamed("Entity *");
    ASSERT_NE(type, nullptr);
    // A second entity from the same pool gives a different address of the same type. It is flagged
    // at the end and released by the fixture's destructor.
    Entity* other = m_design.m_entityPool.Construct();
    Entity* first = m_entity;
    Entity* second = other;

    EXPECT_FALSE(type->Compare(&first, &second));
    type->Assign(&first, &second);
    EXPECT_EQ(second, m_entity);
    EXPECT_TRUE(type->Compare(&first, &second));

    other->FlagForDeletion();
}

// The arrays write each element through the reference types.
TEST_F(EntityReference, ArraysOfReferencesUseTheElementTextForm)
{
    const meta::Type* entities = TypeNamed("vector<Entity*>");
    const meta::Type* definitions = TypeNamed("vector<EntityDef*>");
    ASSERT_NE(entities, nullptr);
    ASSERT_NE(definitions, nullptr);

    std::vector<Entity*> targets = {m_entity, nullptr};
    // Null comes first here and last in the entity list, so both positions are covered. The null
    // forms stay those of the element types: "NONE" for a definition and "0" for an entity.
    std::vector<EntityDef*> spawns = {nullptr, m_definition};
    EXPECT_EQ(entities->ConvertToString(&targets), std::to_string(m_entity->GetId()) + ",0");
    EXPECT_EQ(definitions->ConvertToString(&spawns), "NONE,PLAYER_KNIGHT");

    // Read back in place outside a level load: same count, every element null.
    entities->ConvertFromString(&targets, std::to_string(m_entity->GetId()) + ",0");
    EXPECT_EQ(targets, (std::vector<Entity*>{nullptr, nullptr}));
}
} // namespace
