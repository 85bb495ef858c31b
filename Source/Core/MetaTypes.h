#pragma once
// The meta type model: the run-time description of every reflected type, its members,
// enumerators and script-callable functions. The classes have no virtual operations; the kind of
// an object is told by its data-type flag word, one bit per class of the hierarchy.

#include "Core/CoreAPI.h"

#include <cstdint>
#include <lua5.2/lua.hpp>
#include <map>
#include <string>
#include <vector>

class TextSerializer;

namespace meta
{
class Arguments;
class EnumType;
class FunctionType;
class Member;
class MemberEnum;
class MemberFunction;
class StructType;

/// One bit per class of the meta hierarchy; an object's flag word holds its class's bit and
/// those of all its bases.
enum DATA_TYPE : std::uint16_t
{
    e_dtBase = 1,
    e_dtType = 2,
    e_dtFunctionType = 4,
    e_dtArrayType = 8,
    e_dtEnumType = 16,
    e_dtMemberEnum = 32,
    e_dtFunction = 64,
    e_dtClassType = 128,
    e_dtStructType = 256,
    e_dtMember = 512,
    e_dtMemberFunction = 1024,
    e_dtComponentType = 2048,
};

// The value callbacks of a type, in the order a type holds them.
using PushToLuaFunc = void (*)(lua_State* state, const void* value);
using SetFromLuaFunc = void (*)(lua_State* state, void* value, int index);
using DeserializeFunc = void (*)(void* value, TextSerializer& serializer, int block, const std::string& key);
using SerializeFunc = void (*)(const void* value, TextSerializer& serializer, int block,
                               const std::string& key);
using ConvertFromStringFunc = void (*)(void* value, const std::string& text);
using ConvertToStringFunc = std::string (*)(const void* value);
using CompareFunc = bool (*)(const void* left, const void* right);
using AssignFunc = void (*)(const void* source, void* destination);

// The element access of an array type (a std::vector of one element type).
using ArraySizeFunc = unsigned (*)(const void* vector);
using ArrayResizeFunc = void (*)(void* vector, unsigned count);
using ArrayElementFunc = void* (*)(void* vector, unsigned index);

/// The eight callbacks that handle one value of a type, in the order a type holds them. A kind
/// leaves null the ones it has no use for: arrays and structs do not travel to Lua by value.
struct TypeCallbacks
{
    PushToLuaFunc pushToLua = nullptr;
    SetFromLuaFunc setFromLua = nullptr;
    DeserializeFunc deserialize = nullptr;
    SerializeFunc serialize = nullptr;
    ConvertFromStringFunc convertFromString = nullptr;
    ConvertToStringFunc convertToString = nullptr;
    CompareFunc compare = nullptr;
    AssignFunc assign = nullptr;
};

/// The element access of an array type, in the order it holds them.
struct ArrayElementCallbacks
{
    ArraySizeFunc getSize = nullptr;
    ArrayResizeFunc setSize = nullptr;
    ArrayElementFunc getElement = nullptr;
};

/// Calls a native function with its arguments taken from (and its result left in) the pack.
using InvokeFunc = void (*)(Arguments& arguments);
/// Takes a new default-constructed component from its pool.
using AllocateFunc = void* (*)();

using MemberMap = std::map<std::string, const Member*>;
using MemberList = std::vector<const Member*>;
using EnumMemberMap = std::map<std::string, const MemberEnum*>;
using MemberFunctionMap = std::map<std::string, const MemberFunction*>;

// Root of the meta hierarchy: a name and the data-type flag word.
// Built once while the libraries load, then only read; no lock.
class CORE_API Base
{
public:
    explicit Base(const char* name);
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    static DATA_TYPE GetDataType() { return e_dtBase; }

    const char* GetName() const { return m_name; }
    std::uint16_t GetDataTypeFlag() const { return m_dataType; }
    /// True when any bit of type is set in the flag word.
    bool IsDataType(std::uint16_t type) const { return (m_dataType & type) != 0; }

protected:
    /// A string literal or a run-time type name; never copied or freed.
    const char* m_name;
    std::uint16_t m_dataType;
};

/// The cast of the meta model: the object as an X when it is non-null and carries X's bit, else null.
template <class X> const X* Cast(const Base* object)
{
    return object && object->IsDataType(X::GetDataType()) ? static_cast<const X*>(object) : nullptr;
}

// A reflected type: its size and the eight callbacks that handle one of its values.
// Built once while the libraries load, then only read; no lock.
class CORE_API Type : public Base
{
public:
    Type(const char* name, unsigned size, const TypeCallbacks& callbacks);

    static DATA_TYPE GetDataType() { return e_dtType; }

    unsigned GetSize() const { return m_size; }

    // A callback the kind leaves null is reported and not called.
    void PushToLua(lua_State* state, const void* value) const;
    void SetFromLua(lua_State* state, void* value, int index) const;
    void Deserialize(void* value, TextSerializer& serializer, int block, const std::string& key) const;
    void Serialize(const void* value, TextSerializer& serializer, int block, const std::string& key) const;
    void ConvertFromString(void* value, const std::string& text) const;
    std::string ConvertToString(const void* value) const;
    bool Compare(const void* left, const void* right) const;
    void Assign(const void* source, void* destination) const;

protected:
    unsigned m_size;
    TypeCallbacks m_callbacks;
};

/// Pushes the function pointer stored at value as a light C function.
CORE_API void PushFunctionToLua(lua_State* state, const void* value);

// The signature of script-callable functions; its only callback pushes a function pointer to Lua.
// Built once while the libraries load, then only read; no lock.
class CORE_API FunctionType : public Type
{
public:
    /// size is that of a function pointer.
    FunctionType(const char* name, unsigned size);

    static DATA_TYPE GetDataType() { return e_dtFunctionType; }
};

// A std::vector of one element type. Arrays do not travel to Lua.
// Built once while the libraries load, then only read; no lock.
class CORE_API ArrayType : public Type
{
public:
    /// The Lua callbacks of the set are not kept.
    ArrayType(const char* name, unsigned size, const Type* elementType, const TypeCallbacks& callbacks,
              const ArrayElementCallbacks& elements);

    static DATA_TYPE GetDataType() { return e_dtArrayType; }

    const Type* ElementType() const { return m_elementType; }
    unsigned GetArraySize(const void* vector) const;
    void SetArraySize(void* vector, unsigned count) const;
    /// Address of element index, not range-checked.
    void* GetArrayElement(void* vector, unsigned index) const;

protected:
    const Type* m_elementType;
    ArrayElementCallbacks m_elements;
};

// An enum and its enumerators, which it owns.
// Built once while the libraries load, then only read; no lock.
class CORE_API EnumType : public Type
{
public:
    EnumType(const char* name, unsigned size, const TypeCallbacks& callbacks);
    ~EnumType();

    static DATA_TYPE GetDataType() { return e_dtEnumType; }

    /// The enumerator of that name, or null.
    const MemberEnum* GetMember(const std::string& name) const;
    /// Stores the enumerator under its name; a later one of the same name takes the earlier one's place.
    void AddMember(const MemberEnum* member);
    const EnumMemberMap& GetAllMembers() const { return m_members; }

protected:
    EnumMemberMap m_members;
    /// Enumerators displaced by a later one of the same name, still owned.
    std::vector<const MemberEnum*> m_replaced;
};

// One enumerator: its one-byte value and its enum.
// Built once while the libraries load, then only read; no lock.
class CORE_API MemberEnum : public Base
{
public:
    MemberEnum(const char* name, char value, const EnumType* owner);

    static DATA_TYPE GetDataType() { return e_dtMemberEnum; }

    char GetValue() const { return m_value; }
    const char& GetValueRef() const { return m_value; }
    const Type* GetEnumType() const { return m_owner; }

protected:
    char m_value;
    const EnumType* m_owner;
};

// A script-callable function: its signature type, its invoker and its Lua C function.
// Built once while the libraries load, then only read; no lock.
class CORE_API Function : public Base
{
public:
    Function(const char* name, const FunctionType* type, InvokeFunc invoke, lua_CFunction luaFunction);

    static DATA_TYPE GetDataType() { return e_dtFunction; }

    void Call(Arguments& arguments) const;
    const FunctionType* GetFunctionType() const { return m_type; }
    lua_CFunction GetLuaFunction() const { return m_luaFunction; }

protected:
    const FunctionType* m_type;
    InvokeFunc m_invoke;
    lua_CFunction m_luaFunction;
};

// A struct: its members (owned) by name and, serialized ones only, in the order they were added,
// the names of its Lua metatables, its Lua getter and setter, and its base.
// Built once while the libraries load, then only read; no lock.
class CORE_API StructType : public Type
{
public:
    /// A struct reaches Lua through its getter and setter; the Lua callbacks of the set are not kept.
    StructType(const char* name, unsigned size, lua_CFunction luaGetter, lua_CFunction luaSetter,
               const TypeCallbacks& callbacks, const StructType* base);
    ~StructType();

    static DATA_TYPE GetDataType() { return e_dtStructType; }

    /// The member of that name in this type or, failing that, up the base chain; null when none has it.
    const Member* GetMember(const std::string& name) const;
    /// This type's own members, in name order.
    const MemberMap& GetAllMembers() const { return m_members; }
    /// This type's serialized members, in the order they were added.
    const MemberList& GetAllMembersSorted() const { return m_sortedMembers; }
    void AddMember(const Member* member);

    const char* GetClassMetatableName() const { return m_classMetatableName; }
    const char* GetPointerMetatableName() const { return m_pointerMetatableName; }
    lua_CFunction LuaGetter() const { return m_luaGetter; }
    lua_CFunction LuaSetter() const { return m_luaSetter; }
    const StructType* GetBaseClass() const { return m_base; }
    /// True when other is this type or a type of its base chain.
    bool IsBaseClass(const StructType* other) const;
    /// Appends the base chain's serialized members (outermost base first), then this type's, in name order.
    void PopulateList(MemberList& list) const;

    /// Reads this type's own serialized members, each under its own name, from the block.
    void DeserializeAllMembers(void* object, TextSerializer& serializer, int block) const;
    void SerializeAllMembers(const void* object, TextSerializer& serializer, int block) const;

protected:
    MemberMap m_members;
    MemberList m_sortedMembers;
    /// Members displaced by a later one of the same name, still owned.
    MemberList m_replaced;
    char* m_classMetatableName;
    char* m_pointerMetatableName;
    lua_CFunction m_luaGetter;
    lua_CFunction m_luaSetter;
    const StructType* m_base;
};

// A class: a struct type with member functions (owned) by name.
// Built once while the libraries load, then only read; no lock.
class CORE_API ClassType : public StructType
{
public:
    ClassType(const char* name, unsigned size, lua_CFunction luaGetter, lua_CFunction luaSetter,
              const TypeCallbacks& callbacks, const StructType* base);
    ~ClassType();

    static DATA_TYPE GetDataType() { return e_dtClassType; }

    /// The member function of that name here or in a class-type base; null when none has it.
    const MemberFunction* GetMemberFunction(const std::string& name) const;
    const MemberFunctionMap& GetAllMemberFunctions() const { return m_memberFunctions; }
    void AddMemberFunction(const MemberFunction* function);
    /// Calls the member function of that name on object; an unknown name is reported and nothing is called.
    void Call(void* object, const std::string& name, Arguments& arguments) const;

protected:
    MemberFunctionMap m_memberFunctions;
    /// Member functions displaced by a later one of the same name, still owned.
    std::vector<const MemberFunction*> m_replaced;
};

// A component class: a class type that knows whether it is a singleton and how to take a new
// object from its pool. Built once while the libraries load, then only read; no lock.
class CORE_API ComponentType : public ClassType
{
public:
    ComponentType(const char* name, unsigned size, lua_CFunction luaGetter, lua_CFunction luaSetter,
                  const TypeCallbacks& callbacks, AllocateFunc allocate, const StructType* base,
                  bool singleton);

    static DATA_TYPE GetDataType() { return e_dtComponentType; }

    /// True when the component exists once, on the singleton entity.
    bool IsSingleton() const { return m_singleton; }
    /// A new default-constructed object from the component's pool; null when the type has no pool.
    void* Allocate() const;

protected:
    bool m_singleton;
    AllocateFunc m_allocate;
};

// A member of a struct: its byte offset, its owner, its type and whether it takes part in text.
// Built once while the libraries load, then only read; no lock.
class CORE_API Member : public Base
{
public:
    Member(const char* name, unsigned offset, const StructType* owner, const Type* type, bool serialized);

    static DATA_TYPE GetDataType() { return e_dtMember; }

    unsigned GetOffset() const { return m_offset; }
    const StructType* GetOwner() const { return m_owner; }
    const Type* GetType() const { return m_type; }
    /// Only serialized members are read from and written to text; all are visible to Lua.
    bool IsSerialized() const { return m_serialized; }

    /// Reads the member of the struct at object from the block, under the member's name.
    void Deserialize(void* object, TextSerializer& serializer, int block) const;
    void Serialize(const void* object, TextSerializer& serializer, int block) const;

protected:
    unsigned m_offset;
    const StructType* m_owner;
    const Type* m_type;
    bool m_serialized;
};

// A member function of a class: its invoker and Lua C function; its type is a function type.
// Built once while the libraries load, then only read; no lock.
class CORE_API MemberFunction : public Member
{
public:
    MemberFunction(const char* name, unsigned offset, const ClassType* owner, const FunctionType* type,
                   InvokeFunc invoke, lua_CFunction luaFunction);

    static DATA_TYPE GetDataType() { return e_dtMemberFunction; }

    /// The type slot when it is a function type, else null.
    const FunctionType* GetFunctionType() const { return Cast<FunctionType>(m_type); }
    void Call(Arguments& arguments) const;
    lua_CFunction GetLuaFunction() const { return m_luaFunction; }

protected:
    InvokeFunc m_invoke;
    lua_CFunction m_luaFunction;
};

// Where each native type finds its meta type: one pointer per T, written by T's registrar. The
// pointer is one for the whole process when T is visible outside its library (basic types,
// exported classes); otherwise each library keeps its own. Written only while the libraries load.
class CORE_API Instance
{
public:
    /// The meta type registered for T; null before T's registrar has run.
    template <class T> static const Type* Get() { return s_type<T>; }
    template <class T> static void Set(const Type* type) { s_type<T> = type; }

private:
    template <class T> static inline const Type* s_type = nullptr;
};
} // namespace meta

// An empty struct the core library exports; it holds no state, so any thread may use it.
struct CORE_API StructBase
{
};
