/*
 * Checks that component class names, numeric ids, singleton flags and pooled objects agree with
 * each other. The class list macro is expanded twice: once into a table of plain rows for the
 * lookup tests, and once into code that creates an object of every class and compares it with the
 * same lookups. The remaining tests take Transform and Move objects from their pools and follow
 * the link to the parent entity, through which a component answers for its id. Each object taken
 * from a pool is released by the test that took it.
 */
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/Entity.h"
#include "Tests/Support/TestSupport.h"

#include <string>
#include <vector>

namespace
{
struct ClassEntry
{
    const char* name;
    unsigned id;
    bool singleton;
};

// The row's text comes from stringizing the class name, so a class added to the list macro is
// covered here without a further edit.
const std::vector<ClassEntry> kClasses = {
#define PT_TEST_CLASS(name, id, singleton) {#name, id, singleton},
    PT_COMPONENT_TYPES(PT_TEST_CLASS)
#undef PT_TEST_CLASS
};

// Components of singleton types need the Design's one-object pages, as in the running engine.
class ComponentTest : public Testing::CheckedTest
{
protected:
    Design m_design;
};
} // namespace

TEST(ComponentTypeTest, EveryNameFormGivesTheClassId)
{
    int forms = 0;
    for (const auto& entry : kClasses)
    {
        const std::string name = entry.name;
        for (const std::string& form : {name, name + " const", "const " + name})
        {
            // A const before or after the name, one space away, is accepted and gives the same id
            // as the bare name.
            EXPECT_EQ(GetComponentType(form), entry.id) << form;
            ++forms;
        }
    }
    // 59 classes times 3 forms is 177, so adding a class to the list means raising this number by
    // 3.
    EXPECT_EQ(forms, 177);
    EXPECT_EQ(GetComponentType("Transform const"), e_ctTransform);
    EXPECT_EQ(GetComponentType("FtEntity"), 56);
    EXPECT_EQ(GetComponentType("EditorWindows"), 58);
}

TEST(ComponentTypeTest, WrongSpellingsGiveUnknown)
{
    // The match is exact: case, a doubled, leading or trailing space, a missing space or a second
    // const each turn a known name into e_ctUnknown.
    for (const char* text : {"transform", "TRANSFORM", "Transform  const", "const  Transform", "",
                             " Transform", "Transform ", "Transformconst", "constTransform",
                             "Transform const const", "e_ctTransform", "Component", "Entity"})
        EXPECT_EQ(GetComponentType(text), e_ctUnknown) << '"' << text << '"';
    EXPECT_EQ(e_ctUnknown, 255);
}

TEST(ComponentTypeTest, ComponentNamesByIdAndNoneOutsideTheTable)
{
    EXPECT_EQ(Design::GetComponentName(e_ctTransform), "Transform");
    EXPECT_EQ(Design::GetComponentName(e_ctGameSettings), "GameSettings");
    // Ids run from 0 to 58, so 59 is the first free one. 59 and 63 would still fit a 64-bit mask,
    // yet they give an empty name.
    EXPECT_EQ(Design::GetComponentName(static_cast<ComponentType>(59)), "");
    EXPECT_EQ(Design::GetComponentName(static_cast<ComponentType>(63)), "");
    EXPECT_EQ(Design::GetComponentName(e_ctUnknown), "");
}

TEST(ComponentTypeTest, SingletonSetIsTheTwentyEightSingletonTypes)
{
    // The set bits are 0 to 21, 23, 24, 42, 43, 57 and 58, which makes 28.
    EXPECT_EQ(kSingletonComponentMask, 0x06000C0001BFFFFFull);
    for (const auto& entry : kClasses)
        EXPECT_EQ(IsSingletonComponent(static_cast<ComponentType>(entry.id)), entry.singleton) << entry.name;
    // Ids from 64 up have no bit in the 64-bit mask, so the query has to answer false for them
    // without shifting that far.
    for (unsigned id = 59; id < 256; ++id)
        EXPECT_FALSE(IsSingletonComponent(static_cast<ComponentType>(id))) << id;
}

TEST_F(ComponentTest, EveryClassAgreesWithTheNameTables){
// The name is used both as a type and, stringized, as the expected text. Singleton classes get one
// object per pool page, the others 1024.
#define PT_TEST_CLASS_NAMES(name, id, singleton)                                                             \
    {                                                                                                        \
        name* component = name::Create();                                                                    \
        EXPECT_EQ(name::GetComponentType(), id);                                                             \
        EXPECT_STREQ(component->GetTypeName(), #name);                                                       \
        EXPECT_EQ(Design::GetComponentName(name::GetComponentType()), component->GetTypeName());             \
        EXPECT_EQ(GetComponentType(component->GetTypeName()), name::GetComponentType());                     \
        EXPECT_EQ(name::s_pool.GetObjectsPerPage(), (singleton) ? 1u : 1024u) << #name;                      \
        component->Release();                                                                                \
    }
    PT_COMPONENT_TYPES(PT_TEST_CLASS_NAMES)
#undef PT_TEST_CLASS_NAMES
}

TEST_F(ComponentTest, DefaultComponentBelongsToNothing)
{
    Transform* component = Transform::Create();
    EXPECT_EQ(component->GetId(), 0u);
    EXPECT_EQ(component->GetParent(), nullptr);
    EXPECT_EQ(component->GetMeta(), nullptr);
    EXPECT_EQ(component->GetName(), "");
    EXPECT_FALSE(component->m_reservedFlag);
    component->Release();
}

TEST_F(ComponentTest, CopiesNameTheSameParentUntilChanged)
{
    Entity* entity = m_design.m_entityPool.Construct();
    // The pointer is only stored and compared, so another object's address serves as a
    // recognisable value. It must not be dereferenced as a meta type.
    const auto* meta = reinterpret_cast<const meta::ComponentType*>(&m_design);
    Move* original = Move::Create();
    original->m_name = "Move_PLAYER_KNIGHT";
    original->m_parent = entity;
    original->m_reservedFlag = true;
    original->m_meta = meta;

    Move copy(*original);
    EXPECT_EQ(copy.GetId(), entity->GetId());
    EXPECT_EQ(copy.GetName(), "Move_PLAYER_KNIGHT");
    EXPECT_TRUE(copy.m_reservedFlag);
    EXPECT_EQ(copy.GetMeta(), meta);

    Move* assigned = Move::Create();
    *assigned = *original;
    EXPECT_EQ(assigned->GetParent(), entity);
    EXPECT_EQ(assigned->GetName(), "Move_PLAYER_KNIGHT");
    EXPECT_TRUE(assigned->m_reservedFlag);
    *assigned = *assigned;
    // Self-assignment must not clear the name before copying it.
    EXPECT_EQ(assigned->GetName(), "Move_PLAYER_KNIGHT");

    // The id is read through the parent, so a copy without one reports 0 while the original still
    // reports the entity's id.
    copy.m_parent = nullptr;
    EXPECT_EQ(copy.GetId(), 0u);
    EXPECT_EQ(original->GetId(), entity->GetId());

    // m_parent was set by hand and the entity never received these components, so the test
    // releases them itself before the entity goes.
    assigned->Release();
    original->Release();
    entity->FlagForDeletion();
    ReleaseFlaggedGameObjs();
}
