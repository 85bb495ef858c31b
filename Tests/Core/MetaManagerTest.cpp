/*
 * Drives the four name-keyed maps of the meta registry through one table of function wrappers, so
 * that the same duplicate, early look-up and search checks run over each map. The registry is
 * global state shared by the tests here, so tests that add names use a prefix of their own and
 * then hand the objects to the registry or free them. Reports of failed assertions are read
 * through the fixture and cleared once checked, so the next step starts from none. Destroying the
 * whole registry is tested apart, in a child process, because it empties the maps.
 */
#include "Core/MetaManager.h"
#include "Core/AnyType.h"
#include "Tests/Support/TestSupport.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace
{
using namespace meta;
using meta::Base; // not the namespace Base

// The callbacks can stay empty, because these tests register, find and delete types but never
// convert or compare values through them.
Type* NewType(const char* name)
{
    return new Type(name, 4, TypeCallbacks{});
}

StructType* NewStruct(const char* name, const StructType* base = nullptr)
{
    return new StructType(name, 8, nullptr, nullptr, TypeCallbacks{}, base);
}

EnumType* NewEnum(const char* name)
{
    return new EnumType(name, 1, TypeCallbacks{});
}

class MetaRegistry : public Testing::CheckedTest
{
protected:
    /// Takes the one report of this text and checks where it came from.
    void ExpectReport(const std::string& text, int line)
    {
        // A fatal failure leaves only this helper, not the calling test. It keeps Reports()[0]
        // below from being read when there is no report.
        ASSERT_EQ(m_asserts.Reports().size(), 1u) << text;
        EXPECT_EQ(m_asserts.Reports()[0].expression, text);
        EXPECT_EQ(m_asserts.Reports()[0].file, "MetaManager");
        EXPECT_EQ(m_asserts.Reports()[0].line, line);
        // Without this the next step could not expect exactly one report, or none, again.
        m_asserts.Clear();
    }
};

// How each map is filled and read, so one table drives the same checks over all four.
struct Kind
{
    const char* label;
    // Returns a raw pointer without an owner: the test must pass it to a map that deletes it, or
    // to destroy.
    std::function<Base*(const char* name)> make;
    std::function<void(const Base*)> add;
    std::function<const Base*(const char*)> get;
    std::function<bool(const char*)> isRegistered;
    // Deletes through the class that make created, so it does not depend on the destructor of Base
    // being virtual.
    std::function<void(const Base*)> destroy;
    // Compared exactly, spaces included: the whole map search for three rows, a negated message
    // literal for Register.
    const char* duplicateText;
    // Line the duplicate report must carry. The value 192 also marks the Register row in the early
    // look-up test.
    int line;
};

// The static_casts from Base are valid only because each row is given nothing but objects from its
// own make.
const Kind kKinds[] = {
    {"Register", [](const char* n) -> Base* { return NewType(n); }, [](const Base* o) { Register(o); },
     [](const char* n) { return GetName(n); }, [](const char* n) { return IsRegisteredName(n); },
     [](const Base* o) { delete static_cast<const Type*>(o); }, "!\"Meta already registered.\"", 192},
    {"RegisterFunction", [](const char* n) -> Base* { return new Function(n, nullptr, nullptr, nullptr); },
     [](const Base* o) { RegisterFunction(static_cast<const Function*>(o)); },
     [](const char* n) -> const Base* { return GetFunction(n); },
     [](const char* n) { return IsRegisteredFunction(n); },
     [](const Base* o) { delete static_cast<const Function*>(o); },
     "GetMetaManager()->m_functionMap.find(instance->GetName()) == GetMetaManager()->m_functionMap.end()",
     199},
    {"RegisterStruct", [](const char* n) -> Base* { return NewStruct(n); },
     [](const Base* o) { RegisterStruct(static_cast<const StructType*>(o)); },
     [](const char* n) -> const Base* { return GetStruct(n); },
     [](const char* n) { return IsRegsiteredStruct(n); },
     [](const Base* o) { delete static_cast<const StructType*>(o); },
     "GetMetaManager()->m_structMap.find(instance->GetName()) == GetMetaManager()->m_structMap.end()", 205},
    {"RegisterEnum", [](const char* n) -> Base* { return NewEnum(n); },
     [](const Base* o) { RegisterEnum(static_cast<const EnumType*>(o)); },
     [](const char* n) -> const Base* { return GetEnum(n); },
     [](const char* n) { return IsRegisteredEnum(n); },
     [](const Base* o) { delete static_cast<const EnumType*>(o); },
     "GetMetaManager()->m_enumMap.find(instance->GetName()) == GetMetaManager()->m_enumMap.end()", 211},
};

// Struct and enum types are owned through m_baseMap only; a test that puts one in its own map
// alone frees it itself.
bool OwnedByStructOrEnumMap(const Kind& kind)
{
    // The std::string matters: == on two const char pointers would compare addresses, not text.
    return std::string(kind.label) == "RegisterStruct" || std::string(kind.label) == "RegisterEnum";
}

TEST_F(MetaRegistry, ASecondObjectUnderOneNameIsReportedAndTakesThePlaceOfTheFirst)
{
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.label);
        // The label keeps the name unique per row. The struct and enum rows also enter the base
        // map at the end, and must not meet an entry of another row there.
        const std::string name = std::string("Duplicate.") + kind.label;
        Base* first = kind.make(name.c_str());
        Base* second = kind.make(name.c_str());

        kind.add(first);
        EXPECT_TRUE(m_asserts.Reports().empty());
        EXPECT_EQ(kind.get(name.c_str()), first);
        // The report does not stop the call: the new object is still stored under the name.
        kind.add(second);
        ExpectReport(kind.duplicateText, kind.line);
        EXPECT_EQ(kind.get(name.c_str()), second);
        EXPECT_TRUE(kind.isRegistered(name.c_str()));

        // The registry forgets the first without deleting it.
        kind.destroy(first);
        if (OwnedByStructOrEnumMap(kind))
            Register(second);
    }
}

TEST_F(MetaRegistry, ALookUpBeforeRegistrationLeavesANullEntryThatOnlyRegisterIgnores)
{
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.label);
        const std::string name = std::string("Early.") + kind.label;
        // The look-up answers null but also stores a null value under the name, and that entry is
        // what the add below meets.
        EXPECT_EQ(kind.get(name.c_str()), nullptr);
        EXPECT_FALSE(kind.isRegistered(name.c_str())) << "a null entry is not a registration";

        Base* object = kind.make(name.c_str());
        kind.add(object);
        // Picks out the Register row. The other three only ask whether the key exists, as their
        // report text shows, so the null entry counts as a duplicate there.
        if (kind.line == 192)
            EXPECT_TRUE(m_asserts.Reports().empty()) << "Register treats a null entry as absent";
        else
            ExpectReport(kind.duplicateText, kind.line);
        EXPECT_EQ(kind.get(name.c_str()), object) << "registered all the same";
        EXPECT_TRUE(kind.isRegistered(name.c_str()));
        if (OwnedByStructOrEnumMap(kind))
            Register(object);
    }
}

TEST_F(MetaRegistry, IsRegisteredOnlySearches)
{
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.label);
        const std::string name = std::string("Searched.") + kind.label;
        // If this search inserted a null entry as the getters do, the add below would report for
        // the function, struct and enum maps.
        EXPECT_FALSE(kind.isRegistered(name.c_str()));
        Base* object = kind.make(name.c_str());
        kind.add(object);
        EXPECT_TRUE(m_asserts.Reports().empty()) << "the search left no entry behind";
        if (OwnedByStructOrEnumMap(kind))
            Register(object);
    }
}

TEST_F(MetaRegistry, ANullNameIsAllowedForGetNameOnlyAndInsertsNothing)
{
    const std::size_t before = GetBaseMetaMap().size();
    EXPECT_EQ(GetName(nullptr), nullptr);
    EXPECT_EQ(GetBaseMetaMap().size(), before);

    // The other look-ups require a name; without one they report and answer null.
    EXPECT_EQ(GetStruct(nullptr), nullptr);
    EXPECT_FALSE(IsRegisteredEnum(nullptr));
    // Two calls failed above, GetStruct and IsRegisteredEnum, so two reports of this text are
    // expected.
    EXPECT_TRUE(Expect("name != nullptr"));
    EXPECT_TRUE(Expect("name != nullptr"));
    Register(nullptr);
    EXPECT_TRUE(Expect("instance != nullptr && instance->GetName() != nullptr"));
}

TEST_F(MetaRegistry, TheMapsShowWhatWasRegisteredAndTheNullEntriesOfLookUps)
{
    StructType* point = NewStruct("Maps.Point");
    Register(point);
    RegisterStruct(point);
    // Called for its side effect, the null entry checked below.
    GetEnum("Maps.Missing");

    EXPECT_EQ(GetBaseMetaMap().at("Maps.Point"), point);
    EXPECT_EQ(GetStructMetaMap().at("Maps.Point"), point);
    // Checked first, because at() throws when the key is absent. Neither call inserts, so the
    // check cannot create the entry it looks for.
    ASSERT_EQ(GetEnumMetaMap().count("Maps.Missing"), 1u);
    EXPECT_EQ(GetEnumMetaMap().at("Maps.Missing"), nullptr);
    EXPECT_EQ(GetFunctionMetaMap().count("Maps.Point"), 0u);
}

// Fills the registry with one object of every kind, then deletes it. Run in a child process, so
// the sanitizers judge this destruction alone: any object deleted as the wrong class, deleted
// twice or leaked makes the child fail.
void FillAndDestroyRegistry()
{
    // Static, so that the lambda below can take its address without a capture.
    static int pooled = 0;
    Type* intType = NewType("Destroy.int");
    Register(intType);
    Register(NewType("Destroy.int *"));

    auto* function = new FunctionType("Destroy.void (*)()", sizeof(void (*)()));
    Register(function);
    RegisterFunction(new Function("Destroy.Run", function, nullptr, nullptr));

    Register(new ArrayType("Destroy.vector<int>", 24, intType, TypeCallbacks{}, ArrayElementCallbacks{}));

    EnumType* colour = NewEnum("Destroy.Colour");
    // Both members are called e_red, with the values 0 and 1. They are separate objects, so each
    // needs its own delete.
    colour->AddMember(new MemberEnum("e_red", 0, colour));
    colour->AddMember(new MemberEnum("e_red", 1, colour));
    Register(colour);
    // The object now sits in two maps; deleting from both would free it twice.
    RegisterEnum(colour);

    StructType* point = NewStruct("Destroy.Point");
    point->AddMember(new Member("x", 0, point, intType, true));
    point->AddMember(new Member("y", 4, point, intType, false));
    Register(point);
    RegisterStruct(point);

    auto* entity = new ClassType("Destroy.Entity", 16, nullptr, nullptr, TypeCallbacks{}, nullptr);
    entity->AddMember(new Member("id", 0, entity, intType, true));
    // This function type is shared by Destroy.Run, Kill and Move, and must still be deleted only
    // once.
    entity->AddMemberFunction(new MemberFunction("Kill", 0, entity, function, nullptr, nullptr));
    Register(entity);
    RegisterStruct(entity);
    // The base is found by name, so Destroy.Entity has to be registered before this line;
    // otherwise the look-up would give null.
    auto* entityDef = new ClassType("Destroy.EntityDef", 24, nullptr, nullptr, TypeCallbacks{},
                                    Cast<StructType>(GetName("Destroy.Entity")));
    Register(entityDef);
    RegisterStruct(entityDef);

    auto* transform = new ComponentType("Destroy.Transform", 48, nullptr, nullptr, TypeCallbacks{},
                                        [] { return static_cast<void*>(&pooled); }, nullptr, false);
    transform->AddMember(new Member("position", 0, transform, intType, true));
    transform->AddMemberFunction(new MemberFunction("Move", 0, transform, function, nullptr, nullptr));
    Register(transform);
    RegisterStruct(transform);

    // Null entries left by look-ups are skipped.
    GetName("Destroy.Missing");
    GetStruct("Destroy.Missing");

    DestroyMetaManager();
    // The maps must still be readable after destruction, and empty. Code 2 fails the parent's
    // check, which accepts only 0.
    if (!GetBaseMetaMap().empty() || !GetStructMetaMap().empty())
        std::exit(2);
    // A second call on the emptied registry must find nothing left to delete.
    DestroyMetaManager();
}

TEST(MetaRegistryDestruction, DeletesEveryObjectOnceAsItsOwnClass)
{
    // This style starts the test program anew for the child instead of only forking, so objects
    // registered by earlier tests are not in its registry.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FillAndDestroyRegistry();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
