#pragma once
// The type creators: static registrar objects whose constructors build a meta object once, fill
// its member or enumerator table and register it while a library loads. Every library compiles
// them for the types it uses; the core library's copies build the shared objects, and a later
// library's copies take the core library's object of a name before building one of their own.

#include "Base/AssertHandler.h"
#include "Core/LuaBinding.h"
#include "Core/MetaManager.h"
#include "Core/MetaSerialization.h"
#include "Core/MetaTypes.h"

#include <typeinfo>
#include <vector>

namespace meta
{
/// Fills the member table of a freshly built struct or component type, or the enumerator table
/// of an enum type, with one member adder call per member, in text order.
template <class M> using MemberTableFunc = void (*)(M* type);

namespace CreatorDetail
{
// CMake defines Core_EXPORTS while the core library itself is compiled. The core builds every
// shared object and never looks up its own names; any other library looks first.
#ifdef Core_EXPORTS
inline constexpr bool kLooksUpFirst = false;
#else
inline constexpr bool kLooksUpFirst = true;
#endif

/// True when T already has its meta object: built by an earlier registrar of T, or, outside the
/// core library, registered under the name as kind K (then taken as T's own).
template <class K, class T> bool IsBuilt(const char* name)
{
    if (Instance::Get<T>() != nullptr)
        return true;
    if constexpr (kLooksUpFirst)
    {
        if (const K* found = Cast<K>(GetName(name)))
        {
            Instance::Set<T>(found);
            return true;
        }
    }
    return false;
}
} // namespace CreatorDetail

// Member adders. A report does not stop the member from being added: a later member of a name
// takes the place of the earlier one in the member map.

/// Adds one enumerator to the enum type.
inline void AddEnumMember(const char* name, char value, EnumType* enummeta)
{
    ASSERT_AT(enummeta->GetMember(name) == nullptr, "enummeta->GetMember(name) == nullptr", "MetaCreator",
              211);
    enummeta->AddMember(new MemberEnum(name, value, enummeta));
}

/// Adds one member to a plain struct; type is null when the member's type is not registered yet.
inline void AddStructMember(const char* name, unsigned offset, StructType* structMeta, const Type* type,
                            bool serialized)
{
    ASSERT_AT(type != nullptr, "type != nullptr", "MetaCreator", 284);
    ASSERT_AT(structMeta->GetMember(name) == nullptr, "structMeta->GetMember(name) == nullptr", "MetaCreator",
              285);
    structMeta->AddMember(new Member(name, offset, structMeta, type, serialized));
}

/// Adds one member to a component type; the checks of AddStructMember, reported from here.
inline void AddComponentMember(const char* name, unsigned offset, StructType* structMeta, const Type* type,
                               bool serialized)
{
    ASSERT_AT(type != nullptr, "type != nullptr", "MetaCreator", 430);
    ASSERT_AT(structMeta->GetMember(name) == nullptr, "structMeta->GetMember(name) == nullptr", "MetaCreator",
              431);
    structMeta->AddMember(new Member(name, offset, structMeta, type, serialized));
}

// Registrars. Each is declared as one static object per native type; its constructor does all the
// work, and a second registrar of the same type finds Instance::Get<T>() set and does nothing.
// Registration runs while libraries load, on the loading thread; nothing touches a registrar after.

/// A basic value type or a pointer type "T *".
template <class T> class TypeCreator
{
public:
    TypeCreator(const char* name, unsigned size, const TypeCallbacks& callbacks)
    {
        if (CreatorDetail::IsBuilt<Type, T>(name))
            return;
        auto* type = new Type(name, size, callbacks);
        Register(type);
        Instance::Set<T>(type);
    }
};

/// "vector<" element name ">": a std::vector of the registered element type E. The element type
/// is read when the registrar runs, so E's registrar must have run before.
template <class E> class ArrayTypeCreator
{
public:
    ArrayTypeCreator(const char* name, unsigned size, const TypeCallbacks& callbacks,
                     const ArrayElementCallbacks& elements)
    {
        // Checked at every run, before the build-once test.
        const Type* elementType = Cast<Type>(Instance::Get<E>());
        ASSERT_AT(elementType != nullptr, "elementType != nullptr", "MetaCreator", 138);
        if (CreatorDetail::IsBuilt<ArrayType, std::vector<E>>(name))
            return;
        auto* type = new ArrayType(name, size, elementType, callbacks, elements);
        Register(type);
        Instance::Set<std::vector<E>>(type);
    }
};

/// An enum and its enumerators. Its values travel as their first byte, like a char; they compare
/// and copy at the enum's own width.
template <class E> class EnumTypeCreator
{
public:
    EnumTypeCreator(const char* name, MemberTableFunc<EnumType> members = nullptr)
    {
        if (CreatorDetail::IsBuilt<EnumType, E>(name))
            return;
        auto* type = new EnumType(name, sizeof(E),
                                  {Lua::ValuePushToLua<char>, Lua::ValueSetFromLua<char>, ValueDeserialize<char>,
                                   ValueSerialize<char>, ValueConvertFromString<char>, ValueConvertToString<char>,
                                   ValueCompare<E>, ValueAssign<E>});
        if (members)
            members(type);
        Register(type);
        RegisterEnum(type);
        Instance::Set<E>(type);
    }
};

namespace CreatorDetail
{
/// The base named baseName when it is registered as a struct type; null for no name.
inline const StructType* FindBase(const char* baseName)
{
    return Cast<StructType>(GetName(baseName));
}

/// Fills the member table of a new struct, class or component type, registers it and makes it T's.
template <class T, class K> void Publish(K* type, MemberTableFunc<StructType> members)
{
    if (members)
        members(type);
    Register(type);
    RegisterStruct(type);
    Instance::Set<T>(type);
}
} // namespace CreatorDetail

/// A plain struct and its members.
template <class T> class StructTypeCreator
{
public:
    StructTypeCreator(const char* name, lua_CFunction luaGetter, lua_CFunction luaSetter,
                      const TypeCallbacks& callbacks, const char* baseName,
                      MemberTableFunc<StructType> members = nullptr)
    {
        if (CreatorDetail::IsBuilt<StructType, T>(name))
            return;
        auto* type = new StructType(name, sizeof(T), luaGetter, luaSetter, callbacks,
                                    CreatorDetail::FindBase(baseName));
        CreatorDetail::Publish<T>(type, members);
    }
};

/// A class; no registrar gives a class members or member functions.
template <class T> class ClassTypeCreator
{
public:
    ClassTypeCreator(const char* name, lua_CFunction luaGetter, lua_CFunction luaSetter,
                     const TypeCallbacks& callbacks, const char* baseName)
    {
        if (CreatorDetail::IsBuilt<ClassType, T>(name))
            return;
        auto* type = new ClassType(name, sizeof(T), luaGetter, luaSetter, callbacks,
                                   CreatorDetail::FindBase(baseName));
        CreatorDetail::Publish<T>(type, nullptr);
    }
};

/// A component class: no base, the allocate function of its pool, its singleton flag and members.
template <class T> class ComponentTypeCreator
{
public:
    ComponentTypeCreator(const char* name, lua_CFunction luaGetter, lua_CFunction luaSetter,
                         const TypeCallbacks& callbacks, AllocateFunc allocate, bool singleton,
                         MemberTableFunc<StructType> members = nullptr)
    {
        if (CreatorDetail::IsBuilt<ComponentType, T>(name))
            return;
        auto* type =
            new ComponentType(name, sizeof(T), luaGetter, luaSetter, callbacks, allocate, nullptr, singleton);
        CreatorDetail::Publish<T>(type, members);
    }
};

/// The function type of one signature Sig (a function-pointer type), named by the run-time type
/// information, so that every registrar of one signature shares one function type.
template <class Sig> class FunctionTypeCreator
{
    static_assert(std::is_pointer_v<Sig> && std::is_function_v<std::remove_pointer_t<Sig>>,
                  "a signature is a function-pointer type");

public:
    FunctionTypeCreator()
    {
        const char* name = typeid(Sig).name();
        if (CreatorDetail::IsBuilt<FunctionType, Sig>(name))
            return;
        auto* type = new FunctionType(name, sizeof(Sig));
        Register(type);
        Instance::Set<Sig>(type);
    }
};

/// One script-callable function. Unlike the type registrars it builds and registers at every run;
/// a second function of a name is reported here and by the registry, and replaces the first.
class FunctionCreator
{
public:
    /// type is the function type of the signature, null when its registrar has not run.
    FunctionCreator(const char* func_name, const FunctionType* type, InvokeFunc invoke,
                    lua_CFunction luaFunction)
    {
        ASSERT_AT(type != nullptr, "type != nullptr", "MetaCreator", 227);
        ASSERT_AT(IsRegisteredFunction(func_name) == false, "IsRegisteredFunction(func_name) == false",
                  "MetaCreator", 228);
        RegisterFunction(new Function(func_name, type, invoke, luaFunction));
    }
};

/// The function type registered for the signature Sig, through the function-type bit test.
template <class Sig> const FunctionType* FunctionTypeOf()
{
    return Cast<FunctionType>(Instance::Get<Sig>());
}
} // namespace meta
