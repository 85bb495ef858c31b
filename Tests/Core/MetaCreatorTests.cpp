#include "Core/Entity.h"
#include "Tests/Core/LoadOrder.h"
#include "Core/MetaManager.h"
#include "Core/MetaRegistration.h"
#include "Tests/Support/TestSupport.h"
#include "Base/TextSerializer.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <glm/glm.hpp>
#include <lua5.2/lua.hpp>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using namespace meta;
using meta::Base; // not the namespace Base

// One row of the registration unit's head, with what the native type's own pointer holds.
struct HeadRow
{
    std::string kind;
    const char* name;
    const Type* instance;
    unsigned size;
    /// The element's meta type for an array row.
    const Type* element;
};

#define PT_TEST_INSTANCE_VALUE(type) Instance::Get<type>()
#define PT_TEST_INSTANCE_POINTER(type) Instance::Get<type>()
#define PT_TEST_INSTANCE_CLASS(type) Instance::Get<type>()
#define PT_TEST_INSTANCE_ARRAY(type) Instance::Get<std::vector<type>>()
#define PT_TEST_SIZE_VALUE(type) sizeof(type)
#define PT_TEST_SIZE_POINTER(type) sizeof(type)
#define PT_TEST_SIZE_CLASS(type) sizeof(type)
#define PT_TEST_SIZE_ARRAY(type) sizeof(std::vector<type>)
#define PT_TEST_HEAD_ROW(kind, token, type, name)                                                            \
    {#kind, name, PT_TEST_INSTANCE_##kind(type), static_cast<unsigned>(PT_TEST_SIZE_##kind(type)),           \
     std::string(#kind) == "ARRAY" ? Instance::Get<type>() : nullptr},

#define PT_TEST_HEAD_RUNS(kind, token, type, name) PT_ROW_RUNS(PT_TEST_HEAD_ROW, kind, token, type, name)

std::vector<HeadRow> HeadRows()
{
    return {PT_REGISTRATION_HEAD(PT_TEST_HEAD_RUNS)};
}

class MetaCreator : public Testing::CheckedTest
{
protected:
    /// Takes the one report of this text and checks where it came from.
    void ExpectReport(const std::string& text, int line, const char* file = "MetaCreator")
    {
        ASSERT_EQ(m_asserts.Reports().size(), 1u) << text;
        EXPECT_EQ(m_asserts.Reports()[0].expression, text);
        EXPECT_EQ(m_asserts.Reports()[0].file, file);
        EXPECT_EQ(m_asserts.Reports()[0].line, line);
        m_asserts.Clear();
    }
};

TEST_F(MetaCreator, CoreLoadRegistersTheHeadInTheListOrderWithEachKind)
{
    const std::vector<HeadRow> rows = HeadRows();
    std::vector<std::string> names;
    for (const HeadRow& row : rows)
        names.push_back(row.name);
    EXPECT_EQ(names, std::vector<std::string>(Testing::kLoadOrder.begin(),
                                              Testing::kLoadOrder.begin() + Testing::kLoadOrderHeadSize));

    for (const HeadRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Base* object = GetName(row.name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object, row.instance);
        EXPECT_EQ(row.instance->GetSize(), row.size);
        if (row.kind == "VALUE" || row.kind == "POINTER")
            EXPECT_EQ(object->GetDataTypeFlag(), 3);
        else if (row.kind == "ARRAY")
        {
            ASSERT_EQ(object->GetDataTypeFlag(), 11);
            EXPECT_NE(row.element, nullptr);
            EXPECT_EQ(static_cast<const ArrayType*>(object)->ElementType(), row.element);
        }
        else
        {
            ASSERT_EQ(object->GetDataTypeFlag(), 387);
            EXPECT_EQ(GetStruct(row.name), object);
            const StructType* base = static_cast<const StructType*>(object)->GetBaseClass();
            EXPECT_EQ(base, std::string(row.name) == "EntityDef" ? GetName("Entity") : nullptr);
        }
    }
}

// Reports made while the libraries load are printed before any test can listen, so a fresh run of
// this program is asked for its test names and what it printed on the side is read.
TEST_F(MetaCreator, CoreLoadReportsNothing)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* run = popen(("'" + self + "' --gtest_list_tests 2>&1 1>/dev/null").c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, run))
        printed += buffer;
    EXPECT_EQ(pclose(run), 0);
    EXPECT_EQ(printed.find("Assertion failed"), std::string::npos) << printed;
}

// Each head type carries the family of its kind.
TEST_F(MetaCreator, HeadTypesCarryTheCallbacksOfTheirKind)
{
    int number = -7;
    unsigned allBits = 0xFFFFFFFFu;
    std::vector<int> numbers = {1, 2};
    int* pointer = &number;
    Component* component = nullptr;
    EXPECT_EQ(Cast<Type>(GetName("int"))->ConvertToString(&number), "-7");
    EXPECT_EQ(Cast<Type>(GetName("unsigned"))->ConvertToString(&allBits), "4294967295");
    EXPECT_EQ(Cast<Type>(GetName("vector<int>"))->ConvertToString(&numbers), "1,2");

    // Plain pointers have no text, and compare as addresses.
    EXPECT_EQ(Cast<Type>(GetName("int *"))->ConvertToString(&pointer), "");
    EXPECT_TRUE(m_asserts.Take("!\"Pointer types should not be converted to strings\""));
    int* same = &number;
    EXPECT_TRUE(Cast<Type>(GetName("int *"))->Compare(&pointer, &same));
    TextSerializer text;
    component = reinterpret_cast<Component*>(&number);
    Cast<Type>(GetName("Component *"))->Deserialize(&component, text, text.GetBlockId("Block", true), "key");
    EXPECT_EQ(component, nullptr);

    // A pointer to a basic value is a light userdata, a null struct pointer nil.
    lua_State* L = luaL_newstate();
    Cast<Type>(GetName("int *"))->PushToLua(L, &pointer);
    Cast<Type>(GetName("Component *"))->PushToLua(L, &component);
    EXPECT_EQ(lua_type(L, -2), LUA_TLIGHTUSERDATA);
    EXPECT_EQ(lua_touserdata(L, -2), &number);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_close(L);
}

TEST_F(MetaCreator, ASecondRegistrarOfATypeChangesNothing)
{
    const Type* intType = Instance::Get<int>();
    const Type* vectorType = Instance::Get<std::vector<int>>();
    const Type* entityPointer = Instance::Get<Entity*>();
    const Type* entityDef = Instance::Get<EntityDef>();
    const size_t count = GetBaseMetaMap().size();

    {
        ValueTypeRegistrar<int> again("int");
        TypeCreator<int> other("int", 99, TypeCallbacks{});
        ArrayTypeRegistrar<int> vector("vector<int>");
        PointerTypeRegistrar<Entity*> pointer("Entity *");
        ClassTypeRegistrar<EntityDef> definition("EntityDef");
        ArrayTypeRegistrar<glm::vec2> secondVec2("vector<glm::vec2>");
    }

    EXPECT_EQ(Instance::Get<int>(), intType);
    EXPECT_EQ(GetName("int"), intType);
    EXPECT_EQ(intType->GetSize(), sizeof(int));
    EXPECT_EQ(Instance::Get<std::vector<int>>(), vectorType);
    EXPECT_EQ(Instance::Get<Entity*>(), entityPointer);
    EXPECT_EQ(Instance::Get<EntityDef>(), entityDef);
    EXPECT_EQ(GetBaseMetaMap().size(), count);
}

// An array whose element type is not registered is reported at every run, and built once with
// no element type.
TEST_F(MetaCreator, AnArrayOfAnUnregisteredElementIsReportedAtEveryRun)
{
    struct Unregistered
    {
        int value = 0;
    };
    ArrayTypeRegistrar<Unregistered> first("vector<Test.Unregistered>");
    ExpectReport("elementType != nullptr", 138);
    const auto* array = Cast<ArrayType>(GetName("vector<Test.Unregistered>"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->ElementType(), nullptr);
    EXPECT_EQ(Instance::Get<std::vector<Unregistered>>(), array);

    ArrayTypeRegistrar<Unregistered> second("vector<Test.Unregistered>");
    ExpectReport("elementType != nullptr", 138);
    EXPECT_EQ(GetName("vector<Test.Unregistered>"), array);
}

// The member adders report a missing type and a name the type or a base already has, and add the
// member all the same; a later member of a name takes the earlier one's place.
TEST_F(MetaCreator, MemberAddersReportAndStillAdd)
{
    using Adder = void (*)(const char*, unsigned, StructType*, const Type*, bool);
    const struct
    {
        const char* label;
        Adder add;
        int typeLine;
        int nameLine;
    } adders[] = {{"struct", AddStructMember, 284, 285}, {"component", AddComponentMember, 430, 431}};

    for (const auto& adder : adders)
    {
        SCOPED_TRACE(adder.label);
        StructType base("Test.Base", 8, nullptr, nullptr, TypeCallbacks{}, nullptr);
        StructType derived("Test.Derived", 16, nullptr, nullptr, TypeCallbacks{}, &base);
        adder.add("id", 0, &base, Instance::Get<int>(), true);
        adder.add("speed", 8, &derived, Instance::Get<float>(), true);
        EXPECT_TRUE(m_asserts.Reports().empty());

        adder.add("untyped", 12, &derived, nullptr, true);
        ExpectReport("type != nullptr", adder.typeLine);
        adder.add("speed", 4, &derived, Instance::Get<int>(), false);
        ExpectReport("structMeta->GetMember(name) == nullptr", adder.nameLine);
        adder.add("id", 8, &derived, Instance::Get<int>(), true);
        ExpectReport("structMeta->GetMember(name) == nullptr", adder.nameLine);

        EXPECT_EQ(derived.GetMember("speed")->GetOffset(), 4u);
        EXPECT_EQ(derived.GetMember("speed")->GetType(), Instance::Get<int>());
        EXPECT_EQ(derived.GetMember("untyped")->GetType(), nullptr);
    }

    EnumType mood("Test.Mood", 1, TypeCallbacks{});
    AddEnumMember("e_calm", 0, &mood);
    AddEnumMember("e_calm", 3, &mood);
    ExpectReport("enummeta->GetMember(name) == nullptr", 211);
    EXPECT_EQ(mood.GetMember("e_calm")->GetValue(), 3);
    EXPECT_EQ(mood.GetMember("e_calm")->GetEnumType(), &mood);
}

// Outside the core library a registrar takes the object already registered under its name when
// it is of the registrar's kind, and builds nothing.
TEST_F(MetaCreator, AnotherLibrarysRegistrarTakesTheRegisteredObjectOfItsName)
{
    struct LocalEntity
    {
        int id;
    };
    const size_t count = GetBaseMetaMap().size();
    ClassTypeRegistrar<LocalEntity> local("Entity");
    EXPECT_EQ(Instance::Get<LocalEntity>(), GetName("Entity"));
    EXPECT_EQ(Instance::Get<LocalEntity>(), Instance::Get<Entity>());
    EXPECT_EQ(GetBaseMetaMap().size(), count);
}

TEST_F(MetaCreator, OneSignatureHasOneFunctionTypeAndFunctionsAreBuiltAtEveryRun)
{
    using Signature = void (*)(Entity*, float);
    FunctionTypeCreator<Signature> first;
    FunctionTypeCreator<Signature> second;
    const FunctionType* type = FunctionTypeOf<Signature>();
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetName(), typeid(Signature).name());
    EXPECT_EQ(GetName(typeid(Signature).name()), type);
    EXPECT_EQ(type->GetSize(), sizeof(Signature));

    const InvokeFunc invoke = [](Arguments&) {};
    const lua_CFunction lua = [](lua_State*) { return 0; };
    FunctionCreator run("Test.Run", type, invoke, lua);
    EXPECT_TRUE(m_asserts.Reports().empty());
    const Function* function = GetFunction("Test.Run");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetFunctionType(), type);
    EXPECT_EQ(function->GetLuaFunction(), lua);

    // A second function of the name is reported here and by the registry, and replaces the first,
    // which the registry no longer holds.
    std::unique_ptr<const Function> replaced(function);
    FunctionCreator again("Test.Run", type, invoke, lua);
    EXPECT_TRUE(m_asserts.Take("IsRegisteredFunction(func_name) == false"));
    EXPECT_TRUE(m_asserts.Take("GetMetaManager()->m_functionMap.find(instance->GetName()) == "
                               "GetMetaManager()->m_functionMap.end()"));
    EXPECT_NE(GetFunction("Test.Run"), function);

    FunctionCreator untyped("Test.Untyped", FunctionTypeOf<void (*)(double, double, double)>(), invoke, lua);
    ExpectReport("type != nullptr", 227);
    ASSERT_NE(GetFunction("Test.Untyped"), nullptr);
    EXPECT_EQ(GetFunction("Test.Untyped")->GetFunctionType(), nullptr);
}
} // namespace
