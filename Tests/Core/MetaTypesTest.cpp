/*
 * Exercises the reflection objects that describe types, members, enumerators and functions, by
 * building them by hand and checking what they answer. Two fixtures supply shared descriptors: one
 * holds a live object of each kind for flag, cast and call tests, the other adds integer members
 * to struct types made in the test. Descriptors refer to each other by raw pointer, so whatever is
 * pointed at is declared first and destroyed last. Callbacks are plain function pointers and
 * cannot carry state, so they record into static variables, which tests clear before relying on
 * them. Missing callbacks and unknown names are expected to leave an assertion report instead of
 * crashing.
 */
#include "Core/MetaTypes.h"
#include "Core/AnyType.h"
#include "Core/LuaStateManager.h"
#include "Tests/Support/TestSupport.h"
#include "Base/TextSerializer.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace meta;
using meta::Base; // not the namespace Base

// The callback table is left empty, so the result serves as an identity to point at; tests that
// need working operations build their own Type.
std::unique_ptr<Type> MakeType(const char* name, unsigned size = 4)
{
    return std::make_unique<Type>(name, size, TypeCallbacks{});
}

// The base is stored as a raw pointer and followed by later look-ups, so it must outlive the
// derived type. Declaring the base first in a test is enough, since locals are destroyed in
// reverse order.
std::unique_ptr<StructType> MakeStruct(const char* name, const StructType* base = nullptr)
{
    return std::make_unique<StructType>(name, 64, nullptr, nullptr, TypeCallbacks{}, base);
}

// Needed beside MakeStruct because member functions and Call belong to ClassType, while plain
// members are already handled by StructType.
std::unique_ptr<ClassType> MakeClass(const char* name, const StructType* base = nullptr)
{
    return std::make_unique<ClassType>(name, 64, nullptr, nullptr, TypeCallbacks{}, base);
}

// A serializer for callbacks that never touch it.
TextSerializer& UnusedSerializer()
{
    // No constructor ever runs on these bytes; they only give the reference a correctly sized and
    // aligned address. A callback may be handed the reference but must not read from it or call
    // through it.
    alignas(TextSerializer) static unsigned char storage[sizeof(TextSerializer)];
    return *reinterpret_cast<TextSerializer*>(storage);
}

// Keeps the order of the list, so a comparison with an expected vector checks the sequence as well
// as the contents.
std::vector<std::string> Names(const MemberList& members)
{
    std::vector<std::string> names;
    for (const Member* member : members)
        names.push_back(member->GetName());
    return names;
}

// Takes the map's keys, not the members' own names, so the result shows what look-up by name works
// with and in which order the map iterates.
std::vector<std::string> Names(const MemberMap& members)
{
    std::vector<std::string> names;
    for (const auto& [name, member] : members)
        names.push_back(name);
    return names;
}

// One object of each of the twelve classes.
class MetaKinds : public Testing::CheckedTest
{
protected:
    // Declaration order matters from here on: later objects take the addresses of earlier ones, as
    // arrayType does with type and memberEnum with enumType. Members are constructed top to bottom
    // and destroyed bottom to top, so the pointers stay valid throughout.
    Type type{"int", 4, TypeCallbacks{}};
    FunctionType functionType{"void (*)()", sizeof(void (*)())};
    ArrayType arrayType{"vector<int>", 24, &type, TypeCallbacks{}, ArrayElementCallbacks{}};
    EnumType enumType{"Colour", 1, TypeCallbacks{}};
    MemberEnum memberEnum{"e_red", 1, &enumType};
    Function function{"DoIt", &functionType, nullptr, nullptr};
    StructType structType{"Point", 8, nullptr, nullptr, TypeCallbacks{}, nullptr};
    ClassType classType{"Entity", 8, nullptr, nullptr, TypeCallbacks{}, nullptr};
    ComponentType componentType{"Transform", 8, nullptr, nullptr, TypeCallbacks{}, nullptr, nullptr, false};
    Base base{"base"};
    Member member{"x", 0, &structType, &type, true};
    MemberFunction memberFunction{"Run", 0, &classType, &functionType, nullptr, nullptr};
};

// Checks each kind twice: its complete flag word against a literal, and its own bit in isolation.
// Changing a bit or the inheritance of a kind therefore shows up here as a changed number.
TEST_F(MetaKinds, EveryClassSetsItsBitAndThoseOfItsBases)
{
    struct Case
    {
        const char* name;
        const Base* object;
        std::uint16_t ownBit;
        // The sum of the kind's own bit and the bits of all its bases. ComponentType gives 2048 +
        // 128 + 256 + 2 + 1 = 2435: itself, ClassType, StructType, Type and Base.
        std::uint16_t expectedFlag;
    };
    const Case cases[] = {
        {"Base", &base, Base::GetDataType(), 1},
        {"Type", &type, Type::GetDataType(), 3},
        {"FunctionType", &functionType, FunctionType::GetDataType(), 7},
        {"ArrayType", &arrayType, ArrayType::GetDataType(), 11},
        {"EnumType", &enumType, EnumType::GetDataType(), 19},
        {"MemberEnum", &memberEnum, MemberEnum::GetDataType(), 33},
        {"Function", &function, Function::GetDataType(), 65},
        {"ClassType", &classType, ClassType::GetDataType(), 387},
        {"StructType", &structType, StructType::GetDataType(), 259},
        {"Member", &member, Member::GetDataType(), 513},
        {"MemberFunction", &memberFunction, MemberFunction::GetDataType(), 1537},
        {"ComponentType", &componentType, ComponentType::GetDataType(), 2435},
    };
    std::uint16_t allBits = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object->GetDataTypeFlag(), c.expectedFlag);
        EXPECT_TRUE(c.object->IsDataType(c.ownBit));
        // Clearing the lowest set bit leaves zero only if there was a single one: 2048 & 2047 is
        // 0, whereas a combined value such as 3 would leave 3 & 2 = 2.
        EXPECT_EQ(c.ownBit & (c.ownBit - 1), 0) << "one bit per class";
        EXPECT_EQ(allBits & c.ownBit, 0) << "bits are distinct";
        allBits |= c.ownBit;
    }
    // Twelve distinct bits that fill 0x0FFF must be exactly bits 0 to 11, so a kind that skipped a
    // bit would fail here even though its own checks passed.
    EXPECT_EQ(allBits, 0x0FFF);
}

// Tries every object against every kind, 144 combinations, so wrongly accepted casts are caught as
// well as wrongly refused ones. For the function type, flag 7 allows Base, Type and FunctionType,
// and the other nine casts must give null.
TEST_F(MetaKinds, CastYieldsTheObjectOnlyForItsClassAndBases)
{
    // Each row: the object and the classes it may be taken as (from the flag words above).
    struct Row
    {
        const Base* object;
        std::uint16_t flag;
    };
    const Row rows[] = {
        {&base, 1},         {&type, 3},        {&functionType, 7},      {&arrayType, 11},
        {&enumType, 19},    {&memberEnum, 33}, {&function, 65},         {&classType, 387},
        {&structType, 259}, {&member, 513},    {&memberFunction, 1537}, {&componentType, 2435}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.object->GetName());
        // Both sides are reduced to bool, so each line demands success when the bit is set and
        // null when it is clear.
        EXPECT_EQ(Cast<Base>(row.object) != nullptr, (row.flag & e_dtBase) != 0);
        EXPECT_EQ(Cast<Type>(row.object) != nullptr, (row.flag & e_dtType) != 0);
        EXPECT_EQ(Cast<FunctionType>(row.object) != nullptr, (row.flag & e_dtFunctionType) != 0);
        EXPECT_EQ(Cast<ArrayType>(row.object) != nullptr, (row.flag & e_dtArrayType) != 0);
        EXPECT_EQ(Cast<EnumType>(row.object) != nullptr, (row.flag & e_dtEnumType) != 0);
        EXPECT_EQ(Cast<MemberEnum>(row.object) != nullptr, (row.flag & e_dtMemberEnum) != 0);
        EXPECT_EQ(Cast<Function>(row.object) != nullptr, (row.flag & e_dtFunction) != 0);
        EXPECT_EQ(Cast<ClassType>(row.object) != nullptr, (row.flag & e_dtClassType) != 0);
        EXPECT_EQ(Cast<StructType>(row.object) != nullptr, (row.flag & e_dtStructType) != 0);
        EXPECT_EQ(Cast<Member>(row.object) != nullptr, (row.flag & e_dtMember) != 0);
        EXPECT_EQ(Cast<MemberFunction>(row.object) != nullptr, (row.flag & e_dtMemberFunction) != 0);
        EXPECT_EQ(Cast<ComponentType>(row.object) != nullptr, (row.flag & e_dtComponentType) != 0);
    }
    // A null input passes through as null, so callers can cast the result of a failed look-up
    // without testing it first.
    EXPECT_EQ(Cast<Type>(nullptr), nullptr);
    // Casting keeps the address: a component type is the same object as a class and a struct type.
    EXPECT_EQ(Cast<StructType>(&componentType), &componentType);
    // Going through Base hides the static type, so the cast has to find out from the object itself
    // that it is a class type.
    EXPECT_EQ(Cast<ClassType>(static_cast<const Base*>(&componentType)), &componentType);
}

// Unlike its other operations, a function type's push works without any callback being supplied by
// the creator of the object.
TEST_F(MetaKinds, FunctionTypeIsAPointerWideAndPushesItsFunctionToLua)
{
    EXPECT_EQ(functionType.GetSize(), sizeof(void (*)()));

    lua_State* state = luaL_newstate();
    lua_CFunction stored = [](lua_State*) { return 0; };
    // The value argument is the address of the variable holding the function pointer, not the
    // function itself, in line with the other operations, which also take a pointer to the value.
    functionType.PushToLua(state, &stored);
    ASSERT_TRUE(lua_iscfunction(state, -1));
    EXPECT_EQ(lua_tocfunction(state, -1), stored);
    lua_close(state);
}

// The null Lua states and the unconstructed serializer are usable here because each call must stop
// at the missing callback before touching its arguments. Operations with a result fall back to a
// neutral one: an empty string or false.
TEST_F(MetaKinds, CallbacksTheKindLeavesNullAreReportedNotCalled)
{
    int value = 0;
    functionType.SetFromLua(nullptr, &value, 1);
    functionType.Deserialize(&value, UnusedSerializer(), 0, "key");
    functionType.Serialize(&value, UnusedSerializer(), 0, "key");
    functionType.ConvertFromString(&value, "1");
    EXPECT_EQ(functionType.ConvertToString(&value), "");
    EXPECT_FALSE(functionType.Compare(&value, &value));
    functionType.Assign(&value, &value);
    structType.PushToLua(nullptr, &value);
    arrayType.SetFromLua(nullptr, &value, 1);
    // One entry for each of the nine calls above, in the same order. The setFromLua text is listed
    // twice because both the function type and the array type were asked to do it.
    for (const char* text :
         {"m_callbacks.setFromLua != nullptr", "m_callbacks.deserialize != nullptr",
          "m_callbacks.serialize != nullptr", "m_callbacks.convertFromString != nullptr",
          "m_callbacks.convertToString != nullptr", "m_callbacks.compare != nullptr",
          "m_callbacks.assign != nullptr", "m_callbacks.pushToLua != nullptr",
          "m_callbacks.setFromLua != nullptr"})
        EXPECT_TRUE(Expect(text)) << text;
}

// A type whose callbacks record what they were handed.
struct Recorded
{
    // Static because the callbacks are captureless lambdas converted to function pointers. The
    // contents outlive a test, hence the clear before use.
    static inline std::vector<std::string> calls;
};

// The first four callbacks log a line with the arguments they received, while the last four really
// work on integers, so their effect can be checked through the values themselves.
TEST(MetaType, ForwardsEachOperationToItsCallback)
{
    Recorded::calls.clear();
    // The callbacks are given by position: push, set, read, write, from string, to string,
    // compare, assign. Several have similar signatures, so reordering the fields of TypeCallbacks
    // could silently swap them here.
    Type type(
        "int", 4,
        {[](lua_State*, const void*) { Recorded::calls.push_back("push"); },
        [](lua_State*, void*, int index) { Recorded::calls.push_back("set " + std::to_string(index)); },
        [](void*, TextSerializer&, int block, const std::string& key)
        { Recorded::calls.push_back("read " + std::to_string(block) + " " + key); },
        [](const void*, TextSerializer&, int block, const std::string& key)
        { Recorded::calls.push_back("write " + std::to_string(block) + " " + key); },
        [](void* value, const std::string& text) { *static_cast<int*>(value) = std::atoi(text.c_str()); },
        [](const void* value) { return std::to_string(*static_cast<const int*>(value)); },
        [](const void* a, const void* b)
        { return *static_cast<const int*>(a) == *static_cast<const int*>(b); },
         [](const void* from, void* to) { *static_cast<int*>(to) = *static_cast<const int*>(from); }});

    int a = 0, b = 7;
    TextSerializer& serializer = UnusedSerializer();
    type.PushToLua(nullptr, &a);
    type.SetFromLua(nullptr, &a, -2);
    type.Deserialize(&a, serializer, 3, "hp");
    type.Serialize(&a, serializer, 4, "mp");
    type.ConvertFromString(&a, "42");
    EXPECT_EQ(a, 42);
    EXPECT_EQ(type.ConvertToString(&b), "7");
    EXPECT_FALSE(type.Compare(&a, &b));
    // The source comes first and the destination second: a goes from 42 to b's 7, which is why the
    // comparison that failed before now succeeds.
    type.Assign(&b, &a);
    EXPECT_EQ(a, 7);
    EXPECT_TRUE(type.Compare(&a, &b));
    // Distinct block numbers and keys show that each argument arrives unchanged and that reading
    // and writing are not mixed up.
    EXPECT_EQ(Recorded::calls, (std::vector<std::string>{"push", "set -2", "read 3 hp", "write 4 mp"}));
}

// The array type knows nothing about std::vector; size, resize and element access all go through
// the three callbacks, which cast the untyped pointer back to the real container.
TEST(MetaArrayType, ForwardsSizeResizeAndElementToItsCallbacks)
{
    auto element = MakeType("int");
    ArrayType array(
        "vector<int>", sizeof(std::vector<int>), element.get(), TypeCallbacks{},
        {[](const void* v) { return static_cast<unsigned>(static_cast<const std::vector<int>*>(v)->size()); },
         [](void* v, unsigned n) { static_cast<std::vector<int>*>(v)->resize(n); },
         [](void* v, unsigned i) -> void* { return &(*static_cast<std::vector<int>*>(v))[i]; }});

    std::vector<int> values{5, 6};
    EXPECT_EQ(array.ElementType(), element.get());
    EXPECT_EQ(array.GetArraySize(&values), 2u);
    array.SetArraySize(&values, 4);
    EXPECT_EQ(values.size(), 4u);
    // The element is fetched after the resize because growing a vector may move its storage, which
    // would leave an earlier element address dangling.
    EXPECT_EQ(array.GetArrayElement(&values, 1), &values[1]);
}

class MetaStructMembers : public Testing::CheckedTest
{
protected:
    void Add(StructType& owner, const char* name, unsigned offset, bool serialized)
    {
        // The new member is handed over to the owner, which frees it when it is destroyed, so the
        // test keeps no pointer to delete.
        owner.AddMember(new Member(name, offset, &owner, intType.get(), serialized));
    }

    // Lives in the fixture so that it outlasts the struct types local to each test, whose members
    // point to it.
    std::unique_ptr<Type> intType = MakeType("int");
};

// Members are added as c, hidden, a, b to make the two orders differ: c, a, b is the order of
// adding and a, b, c, hidden the order of names.
TEST_F(MetaStructMembers, MapIsInNameOrderWhileTheSortedListKeepsSerializedMembersInAddOrder)
{
    auto type = MakeStruct("Sample");
    Add(*type, "c", 0, true);
    Add(*type, "hidden", 12, false);
    Add(*type, "a", 4, true);
    Add(*type, "b", 8, true);

    EXPECT_EQ(Names(type->GetAllMembersSorted()), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(Names(type->GetAllMembers()), (std::vector<std::string>{"a", "b", "c", "hidden"}));
    MemberList populated;
    // The list is filled from the name-ordered map but leaves out unserialized members, so it
    // matches neither container: its order comes from the map and its filter from the sorted list.
    type->PopulateList(populated);
    EXPECT_EQ(Names(populated), (std::vector<std::string>{"a", "b", "c"}));

    // An unserialized member is still found by name: Lua sees every member.
    const Member* hidden = type->GetMember("hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsSerialized());
    EXPECT_EQ(hidden->GetOffset(), 12u);
    EXPECT_EQ(hidden->GetOwner(), type.get());
    EXPECT_EQ(hidden->GetType(), intType.get());
}

// Builds a chain of three types, Leaf to Middle to Root, with members added against alphabetical
// order so that the order of levels and the order of names can be told apart.
TEST_F(MetaStructMembers, LookUpAndPopulateListFollowTheBaseChain)
{
    auto root = MakeStruct("Root");
    auto middle = MakeStruct("Middle", root.get());
    auto leaf = MakeStruct("Leaf", middle.get());
    Add(*root, "z", 0, true);
    Add(*root, "rootHidden", 4, false);
    Add(*middle, "y", 8, true);
    Add(*middle, "m", 12, true);
    Add(*leaf, "b", 16, true);
    Add(*leaf, "a", 20, true);

    struct Case
    {
        const char* name;
        // The type expected to own the member, or null if the look-up must fail. Comparing owners
        // proves at which level of the chain the member was found.
        const StructType* owner;
    };
    const Case cases[] = {{"a", leaf.get()},          {"y", middle.get()},  {"z", root.get()},
                          {"rootHidden", root.get()}, {"missing", nullptr}, {"", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Member* found = leaf->GetMember(c.name);
        EXPECT_EQ(found ? found->GetOwner() : nullptr, c.owner);
    }
    EXPECT_EQ(middle->GetMember("a"), nullptr) << "a base does not see its derived types' members";

    MemberList populated;
    leaf->PopulateList(populated);
    // Levels run from root to leaf, and names are sorted only within a level: z from Root, then m
    // and y from Middle, then a and b from Leaf. The unserialized rootHidden is dropped although
    // look-up by name finds it.
    EXPECT_EQ(Names(populated), (std::vector<std::string>{"z", "m", "y", "a", "b"}));
    populated.clear();
    middle->PopulateList(populated);
    EXPECT_EQ(Names(populated), (std::vector<std::string>{"z", "m", "y"}));
    EXPECT_EQ(Names(leaf->GetAllMembersSorted()), (std::vector<std::string>{"b", "a"})) << "own members only";

    // The question is whether the argument is the type itself or one of its ancestors. A type
    // counts as its own base, and null is no one's base.
    EXPECT_TRUE(leaf->IsBaseClass(leaf.get()));
    EXPECT_TRUE(leaf->IsBaseClass(root.get()));
    EXPECT_FALSE(root->IsBaseClass(leaf.get()));
    EXPECT_FALSE(leaf->IsBaseClass(nullptr));
}

// With two members called x, look-up gives the later one at offset 4, while the serialization list
// keeps both entries, so the two containers can differ in size.
TEST_F(MetaStructMembers, ALaterMemberOfTheSameNameTakesThePlaceInTheMap)
{
    auto type = MakeStruct("Twice");
    Add(*type, "x", 0, true);
    Add(*type, "x", 4, true);
    ASSERT_NE(type->GetMember("x"), nullptr);
    EXPECT_EQ(type->GetMember("x")->GetOffset(), 4u);
    EXPECT_EQ(type->GetAllMembers().size(), 1u);
    // Both stay in the text order; the displaced one is still owned and freed with the type.
    EXPECT_EQ(type->GetAllMembersSorted().size(), 2u);
}

// Records the address and key each member read or write was handed.
struct Visits
{
    // Holds addresses that are compared but never dereferenced, so leaving them here after the
    // test's object is gone does no harm.
    static inline std::vector<std::pair<const void*, std::string>> seen;
};

// Covers the three reasons a member is passed over: it belongs to the base, it is not serialized,
// or it has no type to forward to. Only second and first remain.
TEST_F(MetaStructMembers, AllMembersAreReadAndWrittenInAddOrderAtTheirOffsetsUnderTheirNames)
{
    // Designated initializers set just the two callbacks needed and leave the rest null. The type
    // is declared before the structs so that it outlives the members pointing to it.
    Type recorded("int", 4,
                  {.deserialize = [](void* value, TextSerializer&, int, const std::string& key)
                   { Visits::seen.emplace_back(value, key); },
                   .serialize = [](const void* value, TextSerializer&, int, const std::string& key)
                   { Visits::seen.emplace_back(value, key); }});
    auto base = MakeStruct("Base");
    base->AddMember(new Member("inherited", 0, base.get(), &recorded, true));
    auto type = MakeStruct("Sample", base.get());
    type->AddMember(new Member("second", 8, type.get(), &recorded, true));
    type->AddMember(new Member("first", 4, type.get(), &recorded, true));
    type->AddMember(new Member("hidden", 12, type.get(), &recorded, false));
    type->AddMember(new Member("untyped", 16, type.get(), nullptr, true));

    unsigned char object[32] = {};
    using Seen = std::vector<std::pair<const void*, std::string>>;
    // Each address is the object's start plus the member's offset. The member at offset 8 comes
    // first because it was added first; neither offset nor name decides the order.
    const Seen expected{{object + 8, "second"}, {object + 4, "first"}};
    Visits::seen.clear();
    type->DeserializeAllMembers(object, UnusedSerializer(), 2);
    EXPECT_EQ(Visits::seen, expected);
    Visits::seen.clear();
    type->SerializeAllMembers(object, UnusedSerializer(), 2);
    EXPECT_EQ(Visits::seen, expected);
}

// The type name is appended to a fixed prefix, and the pointer variant differs by a p before Get,
// so values and pointers of one type get separate metatables.
TEST(MetaStructType, MetatableNamesArePrefixedTypeNames)
{
    auto type = MakeStruct("Transform");
    EXPECT_STREQ(type->GetClassMetatableName(), "Velmor.GetTransform");
    EXPECT_STREQ(type->GetPointerMetatableName(), "Velmor.pGetTransform");

    // These static functions return a buffer that the caller owns and must release with free. An
    // empty name and, for the pointer variant, a null one both yield the bare prefix.
    char* className = Lua::LuaStateManager::GetClassMetatableName("");
    char* pointerName = Lua::LuaStateManager::GetPointerMetatableName(nullptr);
    EXPECT_STREQ(className, "Velmor.Get");
    EXPECT_STREQ(pointerName, "Velmor.pGet");
    std::free(className);
    std::free(pointerName);
}

TEST(MetaStructType, KeepsItsLuaAccessorsAndLeavesItsValueCallbacksForLuaNull)
{
    lua_CFunction getter = [](lua_State*) { return 1; };
    lua_CFunction setter = [](lua_State*) { return 0; };
    StructType type("Point", 8, getter, setter, TypeCallbacks{}, nullptr);
    EXPECT_EQ(type.LuaGetter(), getter);
    EXPECT_EQ(type.LuaSetter(), setter);
    EXPECT_EQ(type.GetBaseClass(), nullptr);
    EXPECT_EQ(type.GetSize(), 8u);
}

// Enumerators are keyed by name, so iteration is alphabetical and unrelated to their values.
// Adding e_blue with 2 and then with 3 leaves one entry that answers 3.
TEST(MetaEnumType, HoldsItsEnumeratorsByNameAndALaterOneReplacesAnEarlier)
{
    EnumType colour("Colour", 1, TypeCallbacks{});
    colour.AddMember(new MemberEnum("e_red", 0, &colour));
    // A negative value checks that enumerators are kept signed even though the enum is declared
    // one byte wide.
    colour.AddMember(new MemberEnum("e_none", -1, &colour));
    colour.AddMember(new MemberEnum("e_blue", 2, &colour));
    colour.AddMember(new MemberEnum("e_blue", 3, &colour));

    std::vector<std::string> names;
    for (const auto& [name, member] : colour.GetAllMembers())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"e_blue", "e_none", "e_red"}));
    ASSERT_NE(colour.GetMember("e_none"), nullptr);
    EXPECT_EQ(colour.GetMember("e_none")->GetValue(), -1);
    EXPECT_EQ(colour.GetMember("e_blue")->GetValueRef(), 3);
    EXPECT_EQ(colour.GetMember("e_red")->GetEnumType(), &colour);
    EXPECT_EQ(colour.GetMember("e_green"), nullptr);
}

// Records the pack a member function is called with.
struct CallLog
{
    // Static so that captureless invokers can reach it. The count carries over between tests, so
    // each test sets it to zero before calling.
    static inline void* caller = nullptr;
    static inline int calls = 0;
};

// Jump is registered on Actor only and then looked up and called through Player, so success
// depends on the search climbing to the base class.
TEST_F(MetaKinds, ClassCallFindsMemberFunctionsUpTheClassChainAndSetsTheCaller)
{
    auto baseClass = MakeClass("Actor");
    auto derived = MakeClass("Player", baseClass.get());
    InvokeFunc invoke = [](Arguments& args)
    {
        CallLog::caller = args.GetCaller();
        ++CallLog::calls;
    };
    lua_CFunction lua = [](lua_State*) { return 0; };
    baseClass->AddMemberFunction(new MemberFunction("Jump", 0, baseClass.get(), &functionType, invoke, lua));

    const MemberFunction* jump = derived->GetMemberFunction("Jump");
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->GetFunctionType(), &functionType);
    EXPECT_EQ(jump->GetLuaFunction(), lua);
    EXPECT_FALSE(jump->IsSerialized());
    // The inherited function is found by walking up on demand; it is not copied into the derived
    // class's own map.
    EXPECT_TRUE(derived->GetAllMemberFunctions().empty());
    EXPECT_EQ(derived->GetMemberFunction("Fly"), nullptr);

    int object = 0;
    Arguments args(0);
    CallLog::calls = 0;
    // Call stores the object in the pack before invoking, which is how the invoker can read it
    // with GetCaller. The pack keeps the caller afterwards.
    derived->Call(&object, "Jump", args);
    EXPECT_EQ(CallLog::calls, 1);
    EXPECT_EQ(CallLog::caller, &object);
    EXPECT_EQ(args.GetCaller(), &object);

    // An unknown name is reported and calls nothing.
    derived->Call(&object, "Fly", args);
    EXPECT_EQ(CallLog::calls, 1);
    EXPECT_TRUE(Expect("function != nullptr"));

    // A member function whose type slot holds no function type has none.
    MemberFunction odd("Odd", 0, baseClass.get(), nullptr, invoke, lua);
    EXPECT_EQ(odd.GetFunctionType(), nullptr);
}

TEST_F(MetaKinds, FunctionCallsItsInvokerWithThePack)
{
    CallLog::calls = 0;
    // The invoker adds the pack's size instead of one, so a total of 3 proves both that it ran
    // once and that it received this very pack of three.
    Function run(
        "Run", &functionType, [](Arguments& args) { CallLog::calls += args.Size(); },
        [](lua_State*) { return 0; });
    Arguments args(3);
    run.Call(args);
    EXPECT_EQ(CallLog::calls, 3);
    EXPECT_EQ(run.GetFunctionType(), &functionType);
    EXPECT_NE(run.GetLuaFunction(), nullptr);
}

TEST(MetaComponentType, AllocatesFromItsPoolAndKnowsWhetherItIsASingleton)
{
    // Static storage lets the allocator lambda name the variable without capturing it; a capturing
    // lambda could not become the function pointer the constructor takes.
    static int pooled = 0;
    ComponentType single(
        "GameSettings", 4, nullptr, nullptr, TypeCallbacks{}, [] { return static_cast<void*>(&pooled); }, nullptr, true);
    ComponentType plain("Transform", 4, nullptr, nullptr, TypeCallbacks{}, nullptr, nullptr, false);
    EXPECT_TRUE(single.IsSingleton());
    EXPECT_EQ(single.Allocate(), &pooled);
    EXPECT_FALSE(plain.IsSingleton());
    // Without an allocator function, Allocate answers null, so a caller has to be ready for a
    // component type that cannot create objects.
    EXPECT_EQ(plain.Allocate(), nullptr);
}
} // namespace
