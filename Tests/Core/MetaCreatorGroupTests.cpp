/*
 * Declares sample enums, structs and a component from macro tables, registers them as one group
 * and checks what the meta registry then holds. The field and value tables produce the C++
 * declarations, and the group's row list names the types to register. The fixture calls Register()
 * before each test, and the tests look types up by name and compare them with Instance::Get<T>()
 * for the native type. Expected strings and offsets follow from the tables, so a change to a table
 * means changing the checks too.
 */
#include "Core/MetaManager.h"
#include "Core/MetaRegistration.h"
#include "Core/MetaTable.h"
#include "Tests/Support/TestSupport.h"

#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// A group of rows of every kind with tables, expanded as the registration unit expands the
// catalogue's groups.
namespace GroupTest
{
// The values are not consecutive and one is negative, so the tests can tell an enumerator's value
// from its position: e_sad comes first but is -1.
#define PT_VALUES_Mood(V) V(e_sad, -1) V(e_calm, 0) V(e_glad, 2)
PT_DECLARE_ENUM(Mood, signed char, PT_VALUES_Mood)

/// Four bytes wide: compared and copied whole.
#define PT_VALUES_Phase(V) V(e_idle, 0) V(e_busy, 1)
PT_DECLARE_ENUM(Phase, int, PT_VALUES_Phase)

#define PT_FIELDS_Point(F)                                                                                   \
    F(SAVED, int, x, (1))                                                                                    \
    F(SAVED, Mood, mood, (e_glad))                                                                           \
    F(LUA, float, speed, (0.5f))                                                                             \
    F(PLAIN, int, cache, ())
struct Point
{
    // SAVED fields are members that take part in text, LUA fields are members that do not, and
    // PLAIN fields are not members at all. The last column gives the initial value, so a default
    // Point has x 1 and mood e_glad.
    PT_DECLARE_FIELDS(PT_FIELDS_Point)
};

/// A record without reflected fields.
#define PT_FIELDS_Empty(F)
// It still gets a STRUCT row, so registration has to work with an empty field table.
struct Empty
{
    int unreflected = 0;
};

using Points = std::vector<Point>;
#define PT_FIELDS_Part(F)                                                                                    \
    F(SAVED, glm::vec3, position, ())                                                                        \
    F(SAVED, Point*, target, (nullptr))                                                                      \
    F(SAVED, Points, points, ())
/// Stands for a component class: what the component registrar asks of one.
struct Part
{
    static constexpr ComponentType GetComponentType() { return e_ctGameSettings; }
    // Returns the same static object at every call, so a test can compare it by address with what
    // the registered type allocates.
    static Part* Create()
    {
        static Part only;
        return &only;
    }
    PT_DECLARE_FIELDS(PT_FIELDS_Part)
};

// Row order matters: a type must be registered before the rows that use it. Mood precedes Point,
// whose row also registers Point *, and the array follows its element, so the members of Part find
// their types. The repeated last row checks that registering an array a second time does no harm.
#define PT_REGISTRATION_GROUPTEST(R)                                                                         \
    R(ENUM, Mood, Mood, "GroupTest.Mood")                                                                    \
    R(ENUM, Phase, Phase, "GroupTest.Phase")                                                                 \
    R(STRUCT, Point, Point, "GroupTest.Point")                                                               \
    R(ARRAY, Point, Point, "vector<GroupTest.Point>")                                                        \
    R(STRUCT, Empty, Empty, "GroupTest.Empty")                                                               \
    R(COMPONENT, Part, Part, "GroupTest.Part")                                                               \
    R(ARRAY, Point, Point, "vector<GroupTest.Point>")

/// The group's registrars are function statics: they run, in row order, at the first call.
void Register()
{
    PT_REGISTER_GROUP(PT_REGISTRATION_GROUPTEST)
}

class RegistrationGroup : public Testing::CheckedTest
{
protected:
    // Calling this for each test lets any of them run alone or in any order; after the first call
    // the registrars do not run again.
    void SetUp() override { Register(); }
};

TEST_F(RegistrationGroup, EveryRowIsRegisteredAsItsKindWithoutAReport)
{
    EXPECT_EQ(meta::GetEnum("GroupTest.Mood"), meta::Instance::Get<Mood>());
    EXPECT_EQ(meta::GetEnum("GroupTest.Phase"), meta::Instance::Get<Phase>());
    EXPECT_EQ(meta::GetStruct("GroupTest.Point"), meta::Instance::Get<Point>());
    // A component is also found as a struct.
    EXPECT_EQ(meta::GetStruct("GroupTest.Part"), meta::Instance::Get<Part>());
    // No row names the pointer type; it comes with the STRUCT row of Point.
    EXPECT_EQ(meta::GetName("GroupTest.Point *"), meta::Instance::Get<Point*>());
    EXPECT_EQ(meta::GetName("vector<GroupTest.Point>"), meta::Instance::Get<Points>());
    EXPECT_EQ(meta::GetName("GroupTest.Part")->GetDataTypeFlag(), 2435);
    EXPECT_EQ(meta::GetName("GroupTest.Point")->GetDataTypeFlag(), 259);
    EXPECT_EQ(meta::GetName("GroupTest.Mood")->GetDataTypeFlag(), 19);
}

TEST_F(RegistrationGroup, EnumeratorsAndWidths)
{
    const meta::EnumType* mood = meta::GetEnum("GroupTest.Mood");
    ASSERT_NE(mood, nullptr);
    // ASSERT stops the test on a wrong count, before the members are looked up and dereferenced.
    ASSERT_EQ(mood->GetAllMembers().size(), 3u);
    EXPECT_EQ(mood->GetMember("e_sad")->GetValue(), -1);
    EXPECT_EQ(mood->GetMember("e_glad")->GetValue(), 2);
    EXPECT_EQ(mood->GetSize(), 1u);

    // Text goes through the first byte; Compare and Assign through the enum's width.
    const meta::EnumType* phase = meta::GetEnum("GroupTest.Phase");
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->GetSize(), 4u);
    const int low = 1;
    // 0x101 and 1 share their lowest byte but differ as ints. Text therefore gives "1" for both,
    // while a Compare limited to one byte would wrongly call them equal.
    int high = 0x101;
    EXPECT_EQ(phase->ConvertToString(&high), "1");
    EXPECT_FALSE(phase->Compare(&low, &high));
    // The source comes first and the target second. All four bytes are copied, so 0x101 becomes 1.
    phase->Assign(&low, &high);
    EXPECT_EQ(high, 1);
}

TEST_F(RegistrationGroup, StructMembersFollowTheFieldTable)
{
    const meta::StructType* point = meta::GetStruct("GroupTest.Point");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetBaseClass(), nullptr);

    // Reflected fields are members; only saved ones take part in text, in table order.
    ASSERT_EQ(point->GetAllMembers().size(), 3u);
    EXPECT_EQ(point->GetMember("cache"), nullptr);
    // This list holds the serialized members only, so speed is missing although GetMember finds
    // it.
    const meta::MemberList& saved = point->GetAllMembersSorted();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_STREQ(saved[0]->GetName(), "x");
    EXPECT_STREQ(saved[1]->GetName(), "mood");
    EXPECT_EQ(saved[1]->GetType(), meta::Instance::Get<Mood>());
    EXPECT_EQ(point->GetMember("speed")->GetOffset(), offsetof(Point, speed));
    EXPECT_FALSE(point->GetMember("speed")->IsSerialized());

    Point value;
    // x is 1 and e_glad is 2, which gives "1,2"; speed and cache leave no trace in the text.
    EXPECT_EQ(point->ConvertToString(&value), "1,2");

    const meta::StructType* empty = meta::GetStruct("GroupTest.Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetAllMembers().empty());
}

TEST_F(RegistrationGroup, ComponentHasItsPoolItsSingletonFlagAndMembers)
{
    const auto* part = meta::Cast<meta::ComponentType>(meta::GetName("GroupTest.Part"));
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->IsSingleton());
    // Allocating a singleton yields the one existing object instead of a new one.
    EXPECT_EQ(part->Allocate(), Part::Create());
    EXPECT_EQ(part->GetBaseClass(), nullptr);
    EXPECT_EQ(part->GetMember("target")->GetType(), meta::Instance::Get<Point*>());
    EXPECT_EQ(part->GetMember("points")->GetType(), meta::Instance::Get<Points>());
    EXPECT_EQ(part->GetMember("points")->GetOffset(), offsetof(Part, points));

    // The array of a registered struct works element by element.
    Points points(2);
    // Only x of the second element changes. Each struct element is written in braces, so the
    // defaults give {1,2} and this one {7,2}.
    points[1].x = 7;
    EXPECT_EQ(meta::Instance::Get<Points>()->ConvertToString(&points), "{1,2},{7,2}");
}
} // namespace GroupTest
