// Editing entity definitions: new definitions, renaming, adding and removing components, and
// what is refused.

#include "Tests/Support/CoreFixtures.h"

#include <gtest/gtest.h>

namespace
{
// With the built-in SCANNER_OBJECT this makes three definitions. MAGE has several components, so a
// rename has several entries to move, while CRATE has one, which makes an added or lost component
// easy to see.
const char* const kDesign =
    "[MAGE]\ntype = Entity\nComponents = Transform,Render,Light\n"
    "[Transform_MAGE]\ntype = Transform\n[Render_MAGE]\ntype = Render\n"
    "[Light_MAGE]\ntype = Light\n"
    "[CRATE]\ntype = Entity\nComponents = Transform\n[Transform_CRATE]\ntype = Transform\n";

class DesignEditing : public Testing::DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        ASSERT_TRUE(LoadDesign(kDesign));
        m_mage = D().GetEntityDef("MAGE");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_mage
        // without a null check.
        ASSERT_NE(m_mage, nullptr);
    }

    EntityDef* m_mage = nullptr;
};

TEST_F(DesignEditing, NewDefinitionIsNumberedAfterTheDefinitionsAndHoldsATransform)
{
    // MAGE, CRATE and SCANNER_OBJECT.
    EntityDef* created = D().CreateEntityDef();
    ASSERT_NE(created, nullptr);
    // The number is the count of definitions before the new one is added, here 3.
    EXPECT_EQ(created->m_name, "NEW_DESIGN_3");
    EXPECT_EQ(D().GetEntityDef("NEW_DESIGN_3"), created);
    EXPECT_TRUE(D().HasComponent(created, "Transform"));
    EXPECT_EQ(created->m_components.size(), 1u);
    Component* transform = D().GetComponentDef("Transform_NEW_DESIGN_3");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetParent(), created);
    EXPECT_EQ(D().CloneEntity(created)->m_name, "NEW_DESIGN_3_1");

    // A taken name moves on to the next number.
    D().ChangeEntityDefName(created, "KEEP");
    D().ChangeEntityDefName(m_mage, "NEW_DESIGN_4");
    // There are now four definitions: KEEP, NEW_DESIGN_4, CRATE and SCANNER_OBJECT. The count
    // proposes 4, which the renamed MAGE holds, so the result is 5.
    EXPECT_EQ(D().CreateEntityDef()->m_name, "NEW_DESIGN_5");
}

TEST_F(DesignEditing, RenameMovesEveryComponentEntryAndTheSavedBlocks)
{
    Entity* before = D().CloneEntity("MAGE");
    D().ChangeEntityDefName(m_mage, "WIZARD");

    EXPECT_EQ(m_mage->m_name, "WIZARD");
    EXPECT_EQ(D().GetEntityDef("MAGE"), nullptr);
    EXPECT_EQ(D().GetEntityDef("WIZARD"), m_mage);
    for (const char* className : {"Transform", "Render", "Light"})
    {
        // The old key must be gone and the new key must give the very object the definition holds:
        // entries are moved, not created again.
        EXPECT_EQ(D().GetComponentDef(std::string(className) + "_MAGE"), nullptr);
        EXPECT_EQ(D().GetComponentDef(std::string(className) + "_WIZARD"),
                  m_mage->GetComponent(GetComponentType(className)));
    }

    // Clones made before keep their names and definition; the numbering goes on.
    EXPECT_EQ(before->m_name, "MAGE_1");
    // The clone is still called MAGE_1, so its link to the definition cannot depend on the name.
    // The clone counter likewise survives the rename, which makes the next clone number 2.
    EXPECT_EQ(D().GetParentEntityDef(before), m_mage);
    EXPECT_EQ(D().CloneEntity("WIZARD")->m_name, "WIZARD_2");

    ASSERT_TRUE(D().SaveDesign());
    const std::string saved = m_dir.Read("Levels/design.txt");
    for (const char* block : {"[WIZARD]", "[Transform_WIZARD]", "[Render_WIZARD]", "[Light_WIZARD]"})
        EXPECT_NE(saved.find(block), std::string::npos) << block;
    // Searching for the bare word also shows that the live clone MAGE_1 is not written to the
    // design file.
    EXPECT_EQ(saved.find("MAGE"), std::string::npos);
}

TEST_F(DesignEditing, RenameOntoATakenNameIsRefused)
{
    D().ChangeEntityDefName(m_mage, "CRATE");
    EXPECT_TRUE(Expect("GetEntityDef(name) == nullptr"));
    EXPECT_EQ(D().GetEntityDef("MAGE"), m_mage);
    EXPECT_EQ(D().GetEntityDef("CRATE")->m_components.size(), 1u);
    EXPECT_EQ(D().GetComponentDef("Transform_CRATE")->GetParent(), D().GetEntityDef("CRATE"));

    // A definition the Design does not hold under its name.
    m_mage->m_name = "GHOST";
    D().ChangeEntityDefName(m_mage, "OTHER");
    EXPECT_TRUE(Expect("entry != m_entityDefs.end() && entry->second == entityDef"));
    EXPECT_EQ(D().GetEntityDef("OTHER"), nullptr);
    EXPECT_EQ(D().GetEntityDef("MAGE"), m_mage);
    // Brings the name and the key back into agreement, which a rename depends on.
    m_mage->m_name = "MAGE";
}

TEST_F(DesignEditing, AddThenRemoveLeavesTheDefinitionAsBefore)
{
    EntityDef* crate = D().GetEntityDef("CRATE");
    const auto mask = crate->m_componentMask;
    const std::size_t entries = D().GetAllEntityDefs().size();

    // The canonical class name makes the entry.
    D().AddComponent(crate, "Render const");
    Component* render = D().GetComponentDef("Render_CRATE");
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(crate->GetComponent(e_ctRender), render);
    EXPECT_EQ(render->GetParent(), crate);
    EXPECT_TRUE(D().HasComponent(crate, "Render"));

    // The removal gives the component back to its pool, so from here on render is only good for
    // comparing addresses.
    D().RemoveComponent(crate, "Render const");
    EXPECT_EQ(crate->m_componentMask, mask);
    EXPECT_EQ(crate->m_components.size(), 1u);
    EXPECT_EQ(D().GetComponentDef("Render_CRATE"), nullptr);
    EXPECT_EQ(D().GetAllEntityDefs().size(), entries);

    // The slot went back to the pool: the next Render takes it.
    Render* next = Render::Create();
    EXPECT_EQ(static_cast<Component*>(next), render);
    next->Release();
}

// One edit that must be refused. The text in what also becomes the test name, with other
// characters turned into underscores, so it has to be unique: "add no class" gives add_no_class.
struct RefusedEdit
{
    const char* what;
    bool add;
    const char* name;
    // The text of the failing condition as it is reported. Rewording that condition in the Design
    // means changing it here too.
    const char* assertion;
};

// An unknown class fails differently by direction: adding it stops at the missing meta type, while
// removing it is simply a component the entity does not have.
const RefusedEdit kRefusedEdits[] = {
    {"add a held type", true, "Transform", "!HasComponent(entity, name)"},
    {"add no class", true, "Wand", "componentmeta != nullptr"},
    {"add a singleton", true, "GameSettings", "!IsSingletonComponent(type)"},
    {"remove a missing type", false, "Render", "HasComponent(entity, name)"},
    {"remove no class", false, "Wand", "HasComponent(entity, name)"},
};

class DesignRefusedEdit : public DesignEditing, public ::testing::WithParamInterface<RefusedEdit>
{
};

TEST_P(DesignRefusedEdit, ChangesNothing)
{
    const RefusedEdit& edit = GetParam();
    EntityDef* crate = D().GetEntityDef("CRATE");
    const auto mask = crate->m_componentMask;
    Component* transform = crate->GetComponent(e_ctTransform);
    if (edit.add)
        D().AddComponent(crate, edit.name);
    else
        D().RemoveComponent(crate, edit.name);
    EXPECT_TRUE(Expect(edit.assertion));
    EXPECT_EQ(crate->m_componentMask, mask);
    EXPECT_EQ(crate->m_components.size(), 1u);
    // Comparing the pointer as well as the count shows that the held component was not replaced by
    // a new one.
    EXPECT_EQ(crate->GetComponent(e_ctTransform), transform);
    EXPECT_EQ(D().GetComponentDef("Transform_CRATE"), transform);
}

TEST_F(DesignEditing, AddOntoAnUnlistedComponentBlockIsRefused)
{
    // The old Design must go first, because the assignment below builds the new one before it
    // would release the old. m_mage is left dangling by this and must not be used in this test.
    DestroyDesign();
    m_design = std::make_unique<Design>();
    ASSERT_TRUE(LoadDesign(std::string(kDesign) + "[Render_CRATE]\ntype = Render\n"));
    // The block was loaded under its own name although CRATE does not list it. Adding a Render
    // needs that same name, so the edit is refused and the loose block is not overwritten.
    Component* loose = D().GetComponentDef("Render_CRATE");
    D().AddComponent(D().GetEntityDef("CRATE"), "Render");
    EXPECT_TRUE(Expect("m_componentDefs.find(serializedName) == m_componentDefs.end()"));
    EXPECT_FALSE(D().HasComponent(D().GetEntityDef("CRATE"), "Render"));
    EXPECT_EQ(D().GetComponentDef("Render_CRATE"), loose);
}

INSTANTIATE_TEST_SUITE_P(Edits, DesignRefusedEdit, ::testing::ValuesIn(kRefusedEdits),
                         Testing::CaseName<RefusedEdit>);
} // namespace
