#pragma once
// The golden test shape of the component catalogue: one row per registered name, written out
// by hand in load order, checked twice: against the tables the headers declare (names, kinds,
// members, enum widths, singleton flags; needs no registry) and against the registry after Core
// has loaded (the same, plus member offsets and the default text form).
//
//     const std::vector<CatalogueGolden::Row> kRows = {
//         {.name = "GameState", .kind = CatalogueGolden::ENUM, .enumSize = 1, .enumCount = 13},
//         {.name = "GameSettings *", .kind = CatalogueGolden::POINTER},
//         {.name = "GameSettings", .kind = CatalogueGolden::COMPONENT, .singleton = true,
//          .members = {{"newState", false}, {"nextLevel", false}}, .defaultText = ""},
//     };
//     TEST(CatalogueGoldenSettings, TablesMatch)
//     {
//         CatalogueGolden::ExpectTablesMatch(kRows, PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_SETTINGS));
//     }
//     TEST(CatalogueGoldenSettings, RegistryMatches)
//     {
//         CatalogueGolden::ExpectRegistryMatches(kRows, PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_SETTINGS));
//     }
//
// Several group lists join into one vector with PT_GOLDEN_TABLE_ROWS(A) + PT_GOLDEN_TABLE_ROWS(B)
// (operator+ below). Tests only; single-threaded.

#include "Core/ComponentType.h"
#include "Core/MetaManager.h"
#include "Core/MetaTable.h"
#include "Core/MetaTypes.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace CatalogueGolden
{
/// The registration kinds, spelled as the R rows of the group lists spell them.
enum Kind
{
    POINTER,
    ARRAY,
    ENUM,
    STRUCT,
    COMPONENT,
};

inline const char* KindName(Kind kind)
{
    switch (kind)
    {
    case POINTER:
        return "POINTER";
    case ARRAY:
        return "ARRAY";
    case ENUM:
        return "ENUM";
    case STRUCT:
        return "STRUCT";
    case COMPONENT:
        return "COMPONENT";
    }
    return "?";
}

/// A reflected member: its name as files and Lua spell it, and its serialized flag.
struct MemberRow
{
    const char* name;
    bool serialized;
};

/// One enumerator the row checks by name and value.
struct EnumeratorRow
{
    const char* name;
    int value;
};

/// The golden row of one registered name.
struct Row
{
    const char* name;
    Kind kind;
    /// Enums: width in bytes (4 for Status, 1 for all others).
    unsigned enumSize = 0;
    /// Enums: number of enumerators.
    unsigned enumCount = 0;
    /// Enums: enumerators checked by name and value (all or a sample).
    std::vector<EnumeratorRow> enumerators = {};
    /// Arrays: registered name of the element type.
    const char* element = nullptr;
    /// Components only.
    bool singleton = false;
    /// Structs and components: every reflected member, in table order.
    std::vector<MemberRow> members = {};
    /// Structs and components: text form of a default object; unset skips the check.
    std::optional<std::string> defaultText = std::nullopt;
};

/// What a header table says about one registration row.
struct TableRow
{
    const char* name;
    Kind kind;
    /// sizeof the described type (the element type for arrays).
    std::size_t size;
    std::vector<MemberRow> members;
    std::vector<EnumeratorRow> enumerators;
    bool singleton;
    /// Text form of a default object through its registered type; null for other kinds.
    std::string (*defaultText)(const meta::Type* type);
};

inline std::vector<TableRow> operator+(std::vector<TableRow> a, const std::vector<TableRow>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <class T> std::string DefaultText(const meta::Type* type)
{
    const T value{};
    return type->ConvertToString(&value);
}

template <class T> bool SingletonOf()
{
    if constexpr (requires { T::GetComponentType(); })
        return IsSingletonComponent(T::GetComponentType());
    else
        return false;
}

// The expansion of a group list into table rows.
#define PT_GOLDEN_FIELD_SAVED(name) CatalogueGolden::MemberRow{#name, true},
#define PT_GOLDEN_FIELD_LUA(name) CatalogueGolden::MemberRow{#name, false},
#define PT_GOLDEN_FIELD_PLAIN(name)
#define PT_GOLDEN_FIELD(kind, type, name, init) PT_GOLDEN_FIELD_##kind(name)
#define PT_GOLDEN_ENUMERATOR(name, value) CatalogueGolden::EnumeratorRow{#name, static_cast<int>(value)},

#define PT_GOLDEN_MEMBERS_POINTER(token)                                                                     \
    {                                                                                                        \
    }
#define PT_GOLDEN_MEMBERS_ARRAY(token)                                                                       \
    {                                                                                                        \
    }
#define PT_GOLDEN_MEMBERS_ENUM(token)                                                                        \
    {                                                                                                        \
    }
#define PT_GOLDEN_MEMBERS_STRUCT(token)                                                                      \
    {                                                                                                        \
        PT_FIELDS_##token(PT_GOLDEN_FIELD)                                                                   \
    }
#define PT_GOLDEN_MEMBERS_COMPONENT(token)                                                                   \
    {                                                                                                        \
        PT_FIELDS_##token(PT_GOLDEN_FIELD)                                                                   \
    }

#define PT_GOLDEN_VALUES_POINTER(token)                                                                      \
    {                                                                                                        \
    }
#define PT_GOLDEN_VALUES_ARRAY(token)                                                                        \
    {                                                                                                        \
    }
#define PT_GOLDEN_VALUES_ENUM(token)                                                                         \
    {                                                                                                        \
        PT_VALUES_##token(PT_GOLDEN_ENUMERATOR)                                                              \
    }
#define PT_GOLDEN_VALUES_STRUCT(token)                                                                       \
    {                                                                                                        \
    }
#define PT_GOLDEN_VALUES_COMPONENT(token)                                                                    \
    {                                                                                                        \
    }

#define PT_GOLDEN_TEXT_POINTER(type) nullptr
#define PT_GOLDEN_TEXT_ARRAY(type) nullptr
#define PT_GOLDEN_TEXT_ENUM(type) nullptr
#define PT_GOLDEN_TEXT_STRUCT(type) &CatalogueGolden::DefaultText<type>
#define PT_GOLDEN_TEXT_COMPONENT(type) &CatalogueGolden::DefaultText<type>

#define PT_GOLDEN_TABLE_ROW(kind, token, type, name)                                                         \
    CatalogueGolden::TableRow{name,                                                                          \
                              CatalogueGolden::kind,                                                         \
                              sizeof(type),                                                                  \
                              PT_GOLDEN_MEMBERS_##kind(token),                                               \
                              PT_GOLDEN_VALUES_##kind(token),                                                \
                              CatalogueGolden::SingletonOf<type>(),                                          \
                              PT_GOLDEN_TEXT_##kind(type)},
#define PT_GOLDEN_TABLE_RUNS(kind, token, type, name)                                                        \
    PT_ROW_RUNS(PT_GOLDEN_TABLE_ROW, kind, token, type, name)
#define PT_GOLDEN_TABLE_ROWS(LIST)                                                                           \
    std::vector<CatalogueGolden::TableRow>                                                                   \
    {                                                                                                        \
        LIST(PT_GOLDEN_TABLE_RUNS)                                                                           \
    }

inline void ExpectMembersEqual(const Row& row, const std::vector<MemberRow>& actual)
{
    ASSERT_EQ(row.members.size(), actual.size()) << row.name;
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_STREQ(row.members[i].name, actual[i].name) << row.name << " member " << i;
        EXPECT_EQ(row.members[i].serialized, actual[i].serialized) << row.name << "." << row.members[i].name;
    }
}

inline void ExpectEnumeratorsFound(const Row& row, const std::vector<EnumeratorRow>& actual)
{
    for (const EnumeratorRow& wanted : row.enumerators)
    {
        bool found = false;
        for (const EnumeratorRow& have : actual)
        {
            if (std::string(have.name) == wanted.name)
            {
                found = true;
                EXPECT_EQ(wanted.value, have.value) << row.name << "::" << wanted.name;
            }
        }
        EXPECT_TRUE(found) << row.name << " lacks " << wanted.name;
    }
}

/// The header tables declare exactly the golden rows, in the same order.
inline void ExpectTablesMatch(const std::vector<Row>& golden, const std::vector<TableRow>& tables)
{
    ASSERT_EQ(golden.size(), tables.size()) << "rows of the registration lists";
    for (std::size_t i = 0; i < golden.size(); ++i)
    {
        const Row& row = golden[i];
        const TableRow& table = tables[i];
        SCOPED_TRACE(row.name);
        ASSERT_STREQ(row.name, table.name) << "registration row " << i;
        EXPECT_STREQ(KindName(row.kind), KindName(table.kind));
        EXPECT_EQ(row.singleton, table.singleton);
        if (row.kind == ENUM)
        {
            EXPECT_EQ(row.enumSize, table.size);
            EXPECT_EQ(row.enumCount, table.enumerators.size());
            ExpectEnumeratorsFound(row, table.enumerators);
        }
        if (row.kind == STRUCT || row.kind == COMPONENT)
            ExpectMembersEqual(row, table.members);
    }
}

/// The kind a registered object has, from its flag word.
inline std::optional<Kind> RegisteredKind(const meta::Base* object)
{
    if (object->IsDataType(meta::e_dtComponentType))
        return COMPONENT;
    if (object->IsDataType(meta::e_dtClassType))
        return std::nullopt;
    if (object->IsDataType(meta::e_dtStructType))
        return STRUCT;
    if (object->IsDataType(meta::e_dtEnumType))
        return ENUM;
    if (object->IsDataType(meta::e_dtArrayType))
        return ARRAY;
    if (object->IsDataType(meta::e_dtFunctionType))
        return std::nullopt;
    if (object->IsDataType(meta::e_dtType))
        return POINTER;
    return std::nullopt;
}

inline void ExpectRegisteredStruct(const Row& row, const TableRow& table, const meta::StructType* type)
{
    EXPECT_EQ(type->GetBaseClass(), nullptr);
    EXPECT_EQ(type->GetSize(), table.size);
    ASSERT_EQ(type->GetAllMembers().size(), row.members.size()) << "reflected members";

    // Every member with its flag; offsets rise in table order, so the class declares them in it.
    std::vector<const char*> serialized;
    unsigned lastOffset = 0;
    for (std::size_t i = 0; i < row.members.size(); ++i)
    {
        const meta::Member* member = type->GetMember(row.members[i].name);
        ASSERT_NE(member, nullptr) << row.members[i].name;
        EXPECT_NE(member->GetType(), nullptr) << row.members[i].name;
        EXPECT_EQ(member->IsSerialized(), row.members[i].serialized) << row.members[i].name;
        if (i > 0)
        {
            EXPECT_GT(member->GetOffset(), lastOffset) << row.members[i].name;
        }
        lastOffset = member->GetOffset();
        if (row.members[i].serialized)
            serialized.push_back(row.members[i].name);
    }

    // The serialized members in the order of the text form.
    const meta::MemberList& sorted = type->GetAllMembersSorted();
    ASSERT_EQ(sorted.size(), serialized.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_STREQ(sorted[i]->GetName(), serialized[i]);

    if (row.defaultText && table.defaultText)
    {
        EXPECT_EQ(*row.defaultText, table.defaultText(type));
    }
}

/// After Core has loaded, every golden row is registered under its name with the kind, members,
/// widths and default text it gives. Skips when the first row is not registered yet.
inline void ExpectRegistryMatches(const std::vector<Row>& golden, const std::vector<TableRow>& tables)
{
    ASSERT_EQ(golden.size(), tables.size()) << "rows of the registration lists";
    if (golden.empty() || !meta::IsRegisteredName(golden.front().name))
        GTEST_SKIP() << golden.front().name
                     << " is not registered: the registration unit does not hold it yet";

    for (std::size_t i = 0; i < golden.size(); ++i)
    {
        const Row& row = golden[i];
        const TableRow& table = tables[i];
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(meta::IsRegisteredName(row.name));
        const meta::Base* object = meta::GetName(row.name);
        ASSERT_NE(object, nullptr);
        const std::optional<Kind> kind = RegisteredKind(object);
        ASSERT_TRUE(kind.has_value()) << "flag word " << object->GetDataTypeFlag();
        EXPECT_STREQ(KindName(row.kind), KindName(*kind));
        if (*kind != row.kind)
            continue;

        switch (row.kind)
        {
        case POINTER:
            break;
        case ARRAY:
        {
            const meta::Type* element = meta::Cast<meta::ArrayType>(object)->ElementType();
            ASSERT_NE(element, nullptr);
            EXPECT_STREQ(row.element, element->GetName());
            break;
        }
        case ENUM:
        {
            const meta::EnumType* type = meta::Cast<meta::EnumType>(object);
            EXPECT_EQ(type->GetSize(), row.enumSize);
            EXPECT_EQ(type->GetAllMembers().size(), row.enumCount);
            EXPECT_TRUE(meta::IsRegisteredEnum(row.name));
            std::vector<EnumeratorRow> registered;
            for (const auto& [name, member] : type->GetAllMembers())
                registered.push_back({member->GetName(), static_cast<signed char>(member->GetValue())});
            ExpectEnumeratorsFound(row, registered);
            break;
        }
        case STRUCT:
            EXPECT_TRUE(meta::IsRegsiteredStruct(row.name));
            ExpectRegisteredStruct(row, table, meta::Cast<meta::StructType>(object));
            break;
        case COMPONENT:
        {
            const meta::ComponentType* type = meta::Cast<meta::ComponentType>(object);
            EXPECT_TRUE(meta::IsRegsiteredStruct(row.name));
            EXPECT_EQ(type->IsSingleton(), row.singleton);
            ExpectRegisteredStruct(row, table, type);
            break;
        }
        }
    }
}
} // namespace CatalogueGolden
