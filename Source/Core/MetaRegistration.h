#pragma once
// Registration rows: one row per registrar run, R(kind, token, C++ type, registered name), and the
// registrars that hand each kind its callback families. A group of rows expands, in order, into
// one static registrar object per row; the core library's registration unit expands the head of
// the engine's list, the component pools and then the catalogue's groups, so the order is fixed by
// that one file. Another library expands rows of its own the same way.
//
// Kinds (the token names the field or enumerator table: PT_FIELDS_<token>, PT_VALUES_<token>):
//   VALUE     a basic value type                  R(VALUE, int, int, "int")
//   POINTER   "T *"; the C++ type is T*           R(POINTER, Entity, Entity*, "Entity *")
//   ARRAY     "vector<T>"; the C++ type is T      R(ARRAY, int, int, "vector<int>")
//   CLASS     a class without members             R(CLASS, Entity, Entity, "Entity")
//   ENUM      an enum and its PT_VALUES_<token>   R(ENUM, Status, BT::Status, "Status")
//   STRUCT    a struct and its PT_FIELDS_<token>  R(STRUCT, CameraBehavior, CameraBehavior, "CameraBehavior")
//   COMPONENT a component and its PT_FIELDS_<token>  R(COMPONENT, Transform, Transform, "Transform")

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

/// A basic value type with the value families.
template <class T> class ValueTypeRegistrar : TypeCreator<T>
{
public:
    explicit ValueTypeRegistrar(const char* name)
        : TypeCreator<T>(name, sizeof(T), Lua::ValuePushToLua<T>, Lua::ValueSetFromLua<T>,
                         ValueDeserialize<T>, ValueSerialize<T>, ValueConvertFromString<T>,
                         ValueConvertToString<T>, ValueCompare<T>, ValueAssign<T>)
    {
    }
};

/// "T *". Pointers to basic values go to Lua as light userdata, pointers to structs as pointer
/// userdata; entity and definition pointers have a text form, every other pointer has none. All
/// compare and copy the whole pointer.
template <class P> class PointerTypeRegistrar : TypeCreator<P>
{
    static_assert(std::is_pointer_v<P>, "a pointer row names a pointer type");
    using T = std::remove_pointer_t<P>;

    static constexpr PushToLuaFunc PushFunc()
    {
        if constexpr (kIsBasicValue<T>)
            return Lua::BasicPointerPushToLua;
        else
            return Lua::PointerPushToLua<T>;
    }
    static constexpr SetFromLuaFunc PullFunc()
    {
        if constexpr (kIsBasicValue<T>)
            return Lua::BasicPointerSetFromLua;
        else
            return Lua::PointerSetFromLua<T>;
    }

public:
    explicit PointerTypeRegistrar(const char* name)
        : TypeCreator<P>(name, sizeof(P), PushFunc(), PullFunc(), Text().deserialize, Text().serialize,
                         Text().convertFromString, Text().convertToString, ValueCompare<P>, ValueAssign<P>)
    {
    }

private:
    struct TextFamily
    {
        DeserializeFunc deserialize;
        SerializeFunc serialize;
        ConvertFromStringFunc convertFromString;
        ConvertToStringFunc convertToString;
    };
    static constexpr TextFamily Text()
    {
        if constexpr (std::is_same_v<T, Entity>)
            return {EntityPointerDeserialize, EntityPointerSerialize, EntityPointerConvertFromString,
                    EntityPointerConvertToString};
        else if constexpr (std::is_same_v<T, EntityDef>)
            return {EntityDefPointerDeserialize, EntityDefPointerSerialize, EntityDefPointerConvertFromString,
                    EntityDefPointerConvertToString};
        else
            return {PointerDeserialize, PointerSerialize, PointerConvertFromString, PointerConvertToString};
    }
};

/// "vector<E>" with the array family of E.
template <class E> class ArrayTypeRegistrar : ArrayTypeCreator<E>
{
public:
    explicit ArrayTypeRegistrar(const char* name)
        : ArrayTypeCreator<E>(name, sizeof(std::vector<E>), ArrayDeserialize<E>, ArraySerialize<E>,
                              ArrayConvertFromString<E>, ArrayConvertToString<E>, ArrayCompare<E>,
                              ArrayAssign<E>, ArrayGetSize<E>, ArraySetSize<E>, ArrayGetElement<E>)
    {
    }
};

/// A class with the struct families and the "Get"/"Set" pair of T.
template <class T> class ClassTypeRegistrar : ClassTypeCreator<T>
{
public:
    explicit ClassTypeRegistrar(const char* name)
        : ClassTypeCreator<T>(name, Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>, StructDeserialize<T>,
                              StructSerialize<T>, StructConvertFromString<T>, StructConvertToString<T>,
                              StructCompare<T>, StructAssign<T>, BaseTypeName<T>())
    {
    }
};

/// A plain struct with the struct families and its member table.
template <class T> class StructTypeRegistrar : StructTypeCreator<T>
{
public:
    StructTypeRegistrar(const char* name, MemberTableFunc<StructType> members)
        : StructTypeCreator<T>(name, Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>, StructDeserialize<T>,
                               StructSerialize<T>, StructConvertFromString<T>, StructConvertToString<T>,
                               StructCompare<T>, StructAssign<T>, BaseTypeName<T>(), members)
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
        : ComponentTypeCreator<T>(name, Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>,
                                  StructDeserialize<T>, StructSerialize<T>, StructConvertFromString<T>,
                                  StructConvertToString<T>, StructCompare<T>, StructAssign<T>, Allocate,
                                  IsSingletonComponent(T::GetComponentType()), members)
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

// Row expansion. Every row becomes one static registrar object with a name of its own.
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

#define PT_REGISTRATION_ROW(kind, token, type, name) PT_REGISTRAR_##kind(token, type, name)
/// Expands a group of rows, PT_REGISTRATION_<GROUP>(R), into its registrars in row order.
#define PT_REGISTER_GROUP(GROUP) GROUP(PT_REGISTRATION_ROW)

// The head of the core library's list: the basic value types, each followed by its pointer type,
// the arrays of the basic types, then "Component", "Entity" and "EntityDef", each preceded by its
// pointer type, and the arrays of entity and definition pointers.
#define PT_REGISTRATION_HEAD(R)                                                                              \
    R(VALUE, int, int, "int")                                                                                \
    R(POINTER, int, int*, "int *")                                                                           \
    R(VALUE, bool, bool, "bool")                                                                             \
    R(POINTER, bool, bool*, "bool *")                                                                        \
    R(VALUE, char, char, "char")                                                                             \
    R(POINTER, char, char*, "char *")                                                                        \
    R(VALUE, float, float, "float")                                                                          \
    R(POINTER, float, float*, "float *")                                                                     \
    R(VALUE, unsigned, unsigned, "unsigned")                                                                 \
    R(POINTER, unsigned, unsigned*, "unsigned *")                                                            \
    R(VALUE, short, short, "short")                                                                          \
    R(POINTER, short, short*, "short *")                                                                     \
    R(VALUE, unsigned_short, unsigned short, "unsigned short")                                               \
    R(POINTER, unsigned_short, unsigned short*, "unsigned short *")                                          \
    R(VALUE, string, std::string, "string")                                                                  \
    R(POINTER, string, std::string*, "string *")                                                             \
    R(VALUE, glm_vec2, glm::vec2, "glm::vec2")                                                               \
    R(POINTER, glm_vec2, glm::vec2*, "glm::vec2 *")                                                          \
    R(VALUE, glm_vec3, glm::vec3, "glm::vec3")                                                               \
    R(POINTER, glm_vec3, glm::vec3*, "glm::vec3 *")                                                          \
    R(VALUE, glm_vec4, glm::vec4, "glm::vec4")                                                               \
    R(POINTER, glm_vec4, glm::vec4*, "glm::vec4 *")                                                          \
    R(VALUE, glm_quat, glm::quat, "glm::quat")                                                               \
    R(POINTER, glm_quat, glm::quat*, "glm::quat *")                                                          \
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
    R(POINTER, Component, Component*, "Component *")                                                         \
    R(CLASS, Component, Component, "Component")                                                              \
    R(POINTER, Entity, Entity*, "Entity *")                                                                  \
    R(CLASS, Entity, Entity, "Entity")                                                                       \
    R(POINTER, EntityDef, EntityDef*, "EntityDef *")                                                         \
    R(CLASS, EntityDef, EntityDef, "EntityDef")                                                              \
    R(ARRAY, Entity, Entity*, "vector<Entity*>")                                                             \
    R(ARRAY, EntityDef, EntityDef*, "vector<EntityDef*>")
