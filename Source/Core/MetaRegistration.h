#pragma once
// Registration rows: one row per registered type, R(kind, token, C++ type, registered name), and
// the registrars that hand each kind its callback families. A group of rows expands, in order,
// into the registrar runs of each row (PT_ROW_RUNS): a VALUE row registers the type and then its
// pointer type "name *", a CLASS, STRUCT or COMPONENT row the pointer type and then the type. The
// core library's registration unit expands the head of the engine's list, the component pools and
// then the catalogue's groups, so the order is fixed by that one file. Another library expands
// rows of its own the same way.
//
// Kinds (the token names the field or enumerator table: PT_FIELDS_<token>, PT_VALUES_<token>):
//   VALUE     a basic value type, then "T *"       R(VALUE, int, int, "int")
//   CLASS     "T *", then a class without members  R(CLASS, Entity, Entity, "Entity")
//   STRUCT    "T *", then a struct and its fields  R(STRUCT, WindowResize, WindowResize, "WindowResize")
//   COMPONENT "T *", then a component and fields   R(COMPONENT, Transform, Transform, "Transform")
//   ENUM      an enum and its PT_VALUES_<token>    R(ENUM, Status, BT::Status, "Status")
//   ARRAY     "vector<T>"; the C++ type is T       R(ARRAY, int, int, "vector<int>")
//   POINTER   "T *" alone, whose T registers elsewhere; the C++ type is T*
//                                                  R(POINTER, Entity, Entity*, "Entity *")

#include "Core/Component.h"
#include "Core/Entity.h"
#include "Core/EntitySerialization.h"
#include "Core/MetaCreator.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace meta
{
/// The twelve basic value types; a pointer to one of them reaches Lua as a light userdata.
template <class T>
inline constexpr bool kIsBasicValue =
    std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, char> ||
    std::is_same_v<T, float> || std::is_same_v<T, unsigned> || std::is_same_v<T, short> ||
    std::is_same_v<T, unsigned short> || std::is_same_v<T, std::string> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

/// The registered name of the base of class T; only "EntityDef" has one.
template <class T> constexpr const char* BaseTypeName()
{
    if constexpr (std::is_same_v<T, EntityDef>)
        return "Entity";
    else
        return nullptr;
}

// The callback families each kind hands its types.

template <class T> constexpr TypeCallbacks ValueFamily()
{
    return {Lua::ValuePushToLua<T>,   Lua::ValueSetFromLua<T>,   ValueDeserialize<T>, ValueSerialize<T>,
            ValueConvertFromString<T>, ValueConvertToString<T>, ValueCompare<T>,     ValueAssign<T>};
}

/// The text of "T *": an entity pointer is written as the entity's id, a definition pointer as the
/// definition's name (Core/EntitySerialization.h); every other pointer has no text form.
template <class T> constexpr TypeCallbacks PointerTextFamily()
{
    if constexpr (std::is_same_v<T, Entity>)
        return {.deserialize = EntityPointerDeserialize,
                .serialize = EntityPointerSerialize,
                .convertFromString = EntityPointerConvertFromString,
                .convertToString = EntityPointerConvertToString};
    else if constexpr (std::is_same_v<T, EntityDef>)
        return {.deserialize = EntityDefPointerDeserialize,
                .serialize = EntityDefPointerSerialize,
                .convertFromString = EntityDefPointerConvertFromString,
                .convertToString = EntityDefPointerConvertToString};
    else
        return {.deserialize = PointerDeserialize,
                .serialize = PointerSerialize,
                .convertFromString = PointerConvertFromString,
                .convertToString = PointerConvertToString};
}

/// "T *": its text family; a pointer to a basic value goes to Lua as a light userdata, a pointer
/// to a struct as a pointer userdata. Every pointer compares and copies as the whole address.
template <class P> constexpr TypeCallbacks PointerFamily()
{
    static_assert(std::is_pointer_v<P>, "a pointer type");
    using T = std::remove_pointer_t<P>;
    TypeCallbacks callbacks = PointerTextFamily<T>();
    if constexpr (kIsBasicValue<T>)
    {
        callbacks.pushToLua = Lua::BasicPointerPushToLua;
        callbacks.setFromLua = Lua::BasicPointerSetFromLua;
    }
    else
    {
        callbacks.pushToLua = Lua::PointerPushToLua<T>;
        callbacks.setFromLua = Lua::PointerSetFromLua<T>;
    }
    callbacks.compare = ValueCompare<P>;
    callbacks.assign = ValueAssign<P>;
    return callbacks;
}

/// "vector<E>": text, compare and copy element by element; arrays do not travel to Lua.
template <class E> constexpr TypeCallbacks ArrayFamily()
{
    return {.deserialize = ArrayDeserialize<E>,
            .serialize = ArraySerialize<E>,
            .convertFromString = ArrayConvertFromString<E>,
            .convertToString = ArrayConvertToString<E>,
            .compare = ArrayCompare<E>,
            .assign = ArrayAssign<E>};
}

/// Structs, classes and components: member by member; they reach Lua through their getter and setter.
template <class T> constexpr TypeCallbacks StructFamily()
{
    return {.deserialize = StructDeserialize<T>,
            .serialize = StructSerialize<T>,
            .convertFromString = StructConvertFromString<T>,
            .convertToString = StructConvertToString<T>,
            .compare = StructCompare<T>,
            .assign = StructAssign<T>};
}

// The registrars of the rows, one per kind.

/// A basic value type with the value families.
template <class T> class ValueTypeRegistrar : TypeCreator<T>
{
public:
    explicit ValueTypeRegistrar(const char* name) : TypeCreator<T>(name, sizeof(T), ValueFamily<T>()) {}
};

template <class P> class PointerTypeRegistrar : TypeCreator<P>
{
public:
    explicit PointerTypeRegistrar(const char* name) : TypeCreator<P>(name, sizeof(P), PointerFamily<P>()) {}
};

/// "vector<E>" with the array family of E.
template <class E> class ArrayTypeRegistrar : ArrayTypeCreator<E>
{
public:
    explicit ArrayTypeRegistrar(const char* name)
        : ArrayTypeCreator<E>(name, sizeof(std::vector<E>), ArrayFamily<E>(),
                              {ArrayGetSize<E>, ArraySetSize<E>, ArrayGetElement<E>})
    {
    }
};

/// A class with the struct families and the "Get"/"Set" pair of T.
template <class T> class ClassTypeRegistrar : ClassTypeCreator<T>
{
public:
    explicit ClassTypeRegistrar(const char* name)
        : ClassTypeCreator<T>(name, Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>, StructFamily<T>(),
                              BaseTypeName<T>())
    {
    }
};

/// A plain struct with the struct families and its member table.
template <class T> class StructTypeRegistrar : StructTypeCreator<T>
{
public:
    StructTypeRegistrar(const char* name, MemberTableFunc<StructType> members)
        : StructTypeCreator<T>(name, Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>, StructFamily<T>(),
                               BaseTypeName<T>(), members)
    {
    }
};

/// A component class: the struct families, its pool's create as allocate function, the singleton
/// flag of its id and its member table.
template <class T> class ComponentTypeRegistrar : ComponentTypeCreator<T>
{
    static void* Allocate() { return T::Create(); }

public:
    ComponentTypeRegistrar(const char* name, MemberTableFunc<StructType> members)
        : ComponentTypeCreator<T>(name, Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>, StructFamily<T>(),
                                  Allocate, IsSingletonComponent(T::GetComponentType()), members)
    {
    }
};

/// An enum with its enumerator table.
template <class E> class EnumTypeRegistrar : EnumTypeCreator<E>
{
public:
    EnumTypeRegistrar(const char* name, MemberTableFunc<EnumType> members) : EnumTypeCreator<E>(name, members)
    {
    }
};
} // namespace meta

// Row expansion. Every registrar run becomes one static registrar object with a name of its own.
#define PT_REGISTRATION_CONCAT2(a, b) a##b
#define PT_REGISTRATION_CONCAT(a, b) PT_REGISTRATION_CONCAT2(a, b)
#define PT_REGISTRAR_OBJECT PT_REGISTRATION_CONCAT(s_registrar, __COUNTER__)

#define PT_REGISTRAR_VALUE(token, type, name)                                                                \
    static const ::meta::ValueTypeRegistrar<type> PT_REGISTRAR_OBJECT(name);
#define PT_REGISTRAR_POINTER(token, type, name)                                                              \
    static const ::meta::PointerTypeRegistrar<type> PT_REGISTRAR_OBJECT(name);
#define PT_REGISTRAR_ARRAY(token, type, name)                                                                \
    static const ::meta::ArrayTypeRegistrar<type> PT_REGISTRAR_OBJECT(name);
#define PT_REGISTRAR_CLASS(token, type, name)                                                                \
    static const ::meta::ClassTypeRegistrar<type> PT_REGISTRAR_OBJECT(name);

// The member table of a row: its field table expanded with the adder of the kind.
#define PT_REGISTRAR_FIELDS(token, type, adder)                                                              \
    [](::meta::StructType* structMeta)                                                                       \
    {                                                                                                        \
        using Self [[maybe_unused]] = type;                                                                  \
        [[maybe_unused]] auto addMember = [structMeta](const char* memberName, unsigned offset,              \
                                                       const ::meta::Type* memberType, bool serialized)      \
        { ::meta::adder(memberName, offset, structMeta, memberType, serialized); };                          \
        PT_REGISTER_FIELDS(PT_FIELDS_##token)                                                                \
    }
#define PT_REGISTRAR_STRUCT(token, type, name)                                                               \
    static const ::meta::StructTypeRegistrar<type> PT_REGISTRAR_OBJECT(                                      \
        name, PT_REGISTRAR_FIELDS(token, type, AddStructMember));
#define PT_REGISTRAR_COMPONENT(token, type, name)                                                            \
    static const ::meta::ComponentTypeRegistrar<type> PT_REGISTRAR_OBJECT(                                   \
        name, PT_REGISTRAR_FIELDS(token, type, AddComponentMember));
#define PT_REGISTRAR_ENUM(token, type, name)                                                                 \
    static const ::meta::EnumTypeRegistrar<type> PT_REGISTRAR_OBJECT(                                        \
        name,                                                                                                \
        [](::meta::EnumType* enummeta)                                                                       \
        {                                                                                                    \
            [[maybe_unused]] auto addEnumerator = [enummeta](const char* enumeratorName, char value)         \
            { ::meta::AddEnumMember(enumeratorName, value, enummeta); };                                     \
            PT_REGISTER_ENUMERATORS(PT_VALUES_##token)                                                       \
        });

#define PT_REGISTRAR_RUN(kind, token, type, name) PT_REGISTRAR_##kind(token, type, name)
#define PT_REGISTRATION_ROW(kind, token, type, name) PT_ROW_RUNS(PT_REGISTRAR_RUN, kind, token, type, name)
/// Expands a group of rows, PT_REGISTRATION_<GROUP>(R), into its registrars in row order.
#define PT_REGISTER_GROUP(GROUP) GROUP(PT_REGISTRATION_ROW)

// The head of the core library's list: the basic value types (each followed by its pointer type),
// the arrays of the basic types, then "Component", "Entity" and "EntityDef" (each preceded by its
// pointer type), and the arrays of entity and definition pointers.
#define PT_REGISTRATION_HEAD(R)                                                                              \
    R(VALUE, int, int, "int")                                                                                \
    R(VALUE, bool, bool, "bool")                                                                             \
    R(VALUE, char, char, "char")                                                                             \
    R(VALUE, float, float, "float")                                                                          \
    R(VALUE, unsigned, unsigned, "unsigned")                                                                 \
    R(VALUE, short, short, "short")                                                                          \
    R(VALUE, unsigned_short, unsigned short, "unsigned short")                                               \
    R(VALUE, string, std::string, "string")                                                                  \
    R(VALUE, glm_vec2, glm::vec2, "glm::vec2")                                                               \
    R(VALUE, glm_vec3, glm::vec3, "glm::vec3")                                                               \
    R(VALUE, glm_vec4, glm::vec4, "glm::vec4")                                                               \
    R(VALUE, glm_quat, glm::quat, "glm::quat")                                                               \
    R(ARRAY, int, int, "vector<int>")                                                                        \
    R(ARRAY, bool, bool, "vector<bool>")                                                                     \
    R(ARRAY, char, char, "vector<char>")                                                                     \
    R(ARRAY, float, float, "vector<float>")                                                                  \
    R(ARRAY, unsigned, unsigned, "vector<unsigned>")                                                         \
    R(ARRAY, short, short, "vector<short>")                                                                  \
    R(ARRAY, unsigned_short, unsigned short, "vector<unsigned short>")                                       \
    R(ARRAY, string, std::string, "vector<string>")                                                          \
    R(ARRAY, glm_vec2, glm::vec2, "vector<glm::vec2>")                                                       \
    R(ARRAY, glm_vec3, glm::vec3, "vector<glm::vec3>")                                                       \
    R(ARRAY, glm_vec4, glm::vec4, "vector<glm::vec4>")                                                       \
    R(ARRAY, glm_quat, glm::quat, "vector<glm::quat>")                                                       \
    R(CLASS, Component, Component, "Component")                                                              \
    R(CLASS, Entity, Entity, "Entity")                                                                       \
    R(CLASS, EntityDef, EntityDef, "EntityDef")                                                              \
    R(ARRAY, Entity, Entity*, "vector<Entity*>")                                                             \
    R(ARRAY, EntityDef, EntityDef*, "vector<EntityDef*>")
