/*
 * Builds and queries the run-time descriptions of reflected types, and forwards work on a value to
 * function pointers supplied at construction. Values travel as untyped addresses, so a caller must
 * pair an address with the description that matches it. Constructors run from base to derived,
 * each adding its bit to the flag word that casts later test. Enums, structs and classes own the
 * objects added to them, while type, base and owner pointers are borrowed and must stay valid.
 * Text handling goes from a struct to its members, which add their offset to the object's address
 * and pass it to their type's callback.
 */
#include "Core/MetaTypes.h"

#include "Core/AnyType.h"
#include "Base/AssertHandler.h"
#include "Core/LuaStateManager.h"

#include <cstdlib>
#include <cstring>

namespace meta
{
namespace
{
// Stores value under its name; a displaced different object stays owned through replaced.
template <class Map, class T> void StoreOwned(Map& map, std::vector<T>& replaced, T value)
{
    // try_emplace leaves an existing entry alone and returns its position, so the old object can
    // still be saved before the slot is overwritten.
    auto [it, inserted] = map.try_emplace(value->GetName(), value);
    if (inserted)
        return;
    // Storing the object that already holds the slot must not list it as replaced, or the owner's
    // destructor would delete it twice.
    if (it->second && it->second != value)
        replaced.push_back(it->second);
    it->second = value;
}
} // namespace

Base::Base(const char* name) : m_name(name), m_dataType(e_dtBase) {}

Type::Type(const char* name, unsigned size, const TypeCallbacks& callbacks)
    : Base(name), m_size(size), m_callbacks(callbacks)
{
    // GetDataType is static, so each constructor picks up its own class's bit: here 1 | 2 = 3, and
    // a FunctionType then adds 4 to reach 7.
    m_dataType |= GetDataType();
}

// The kinds leave some callbacks null (Lua for arrays and structs, all but PushToLua for
// function types); calling one of those is a caller's fault, reported instead of crashing.
void Type::PushToLua(lua_State* state, const void* value) const
{
    BASE_ASSERT(m_callbacks.pushToLua != nullptr);
    // The test is repeated after the assertion so that a null pointer is not called even if
    // execution continues past the report.
    if (m_callbacks.pushToLua)
        m_callbacks.pushToLua(state, value);
}

void Type::SetFromLua(lua_State* state, void* value, int index) const
{
    BASE_ASSERT(m_callbacks.setFromLua != nullptr);
    if (m_callbacks.setFromLua)
        m_callbacks.setFromLua(state, value, index);
}

void Type::Deserialize(void* value, TextSerializer& serializer, int block, const std::string& key) const
{
    BASE_ASSERT(m_callbacks.deserialize != nullptr);
    if (m_callbacks.deserialize)
        m_callbacks.deserialize(value, serializer, block, key);
}

void Type::Serialize(const void* value, TextSerializer& serializer, int block, const std::string& key) const
{
    BASE_ASSERT(m_callbacks.serialize != nullptr);
    if (m_callbacks.serialize)
        m_callbacks.serialize(value, serializer, block, key);
}

void Type::ConvertFromString(void* value, const std::string& text) const
{
    BASE_ASSERT(m_callbacks.convertFromString != nullptr);
    if (m_callbacks.convertFromString)
        m_callbacks.convertFromString(value, text);
}

// Without a callback the result is an empty string, which a caller cannot tell from a value whose
// text is empty.
std::string Type::ConvertToString(const void* value) const
{
    BASE_ASSERT(m_callbacks.convertToString != nullptr);
    return m_callbacks.convertToString ? m_callbacks.convertToString(value) : std::string();
}

// A missing callback gives false, the same answer as two values that differ.
bool Type::Compare(const void* left, const void* right) const
{
    BASE_ASSERT(m_callbacks.compare != nullptr);
    return m_callbacks.compare ? m_callbacks.compare(left, right) : false;
}

void Type::Assign(const void* source, void* destination) const
{
    BASE_ASSERT(m_callbacks.assign != nullptr);
    if (m_callbacks.assign)
        m_callbacks.assign(source, destination);
}

void PushFunctionToLua(lua_State* state, const void* value)
{
    lua_CFunction function;
    // value is the address of a stored function pointer, not the function itself, so the pointer's
    // bytes are copied out before the push.
    std::memcpy(&function, value, sizeof function);
    lua_pushcfunction(state, function);
}

FunctionType::FunctionType(const char* name, unsigned size)
    : Type(name, size, TypeCallbacks{.pushToLua = PushFunctionToLua})
{
    m_dataType |= GetDataType();
}

namespace
{
/// The set without its Lua callbacks, for the kinds that do not travel to Lua by value.
TypeCallbacks WithoutLua(TypeCallbacks callbacks)
{
    // The set was passed by value, so clearing these two leaves the caller's copy intact.
    callbacks.pushToLua = nullptr;
    callbacks.setFromLua = nullptr;
    return callbacks;
}
} // namespace

ArrayType::ArrayType(const char* name, unsigned size, const Type* elementType, const TypeCallbacks& callbacks,
                     const ArrayElementCallbacks& elements)
    : Type(name, size, WithoutLua(callbacks)), m_elementType(elementType), m_elements(elements)
{
    m_dataType |= GetDataType();
}

unsigned ArrayType::GetArraySize(const void* vector) const
{
    BASE_ASSERT(m_elements.getSize != nullptr);
    return m_elements.getSize ? m_elements.getSize(vector) : 0;
}

void ArrayType::SetArraySize(void* vector, unsigned count) const
{
    BASE_ASSERT(m_elements.setSize != nullptr);
    if (m_elements.setSize)
        m_elements.setSize(vector, count);
}

void* ArrayType::GetArrayElement(void* vector, unsigned index) const
{
    BASE_ASSERT(m_elements.getElement != nullptr);
    return m_elements.getElement ? m_elements.getElement(vector, index) : nullptr;
}

EnumType::EnumType(const char* name, unsigned size, const TypeCallbacks& callbacks)
    : Type(name, size, callbacks)
{
    m_dataType |= GetDataType();
}

// Destructors here are not virtual, so an EnumType must be destroyed as an EnumType for its
// enumerators to be released.
EnumType::~EnumType()
{
    for (const auto& [name, member] : m_members)
        delete member;
    for (const MemberEnum* member : m_replaced)
        delete member;
}

const MemberEnum* EnumType::GetMember(const std::string& name) const
{
    auto it = m_members.find(name);
    return it != m_members.end() ? it->second : nullptr;
}

// Takes ownership: the enumerator must come from new, and the caller must not delete it.
void EnumType::AddMember(const MemberEnum* member)
{
    StoreOwned(m_members, m_replaced, member);
}

// The flag word becomes 1 | 32 = 33, without the type bit, so casting an enumerator to Type yields
// null.
MemberEnum::MemberEnum(const char* name, char value, const EnumType* owner)
    : Base(name), m_value(value), m_owner(owner)
{
    m_dataType |= GetDataType();
}

Function::Function(const char* name, const FunctionType* type, InvokeFunc invoke, lua_CFunction luaFunction)
    : Base(name), m_type(type), m_invoke(invoke), m_luaFunction(luaFunction)
{
    m_dataType |= GetDataType();
}

void Function::Call(Arguments& arguments) const
{
    BASE_ASSERT(m_invoke != nullptr);
    if (m_invoke)
        m_invoke(arguments);
}

StructType::StructType(const char* name, unsigned size, lua_CFunction luaGetter, lua_CFunction luaSetter,
                       const TypeCallbacks& callbacks, const StructType* base)
    : Type(name, size, WithoutLua(callbacks)),
      m_classMetatableName(Lua::LuaStateManager::GetClassMetatableName(name)),
      m_pointerMetatableName(Lua::LuaStateManager::GetPointerMetatableName(name)), m_luaGetter(luaGetter),
      m_luaSetter(luaSetter), m_base(base)
{
    m_dataType |= GetDataType();
}

StructType::~StructType()
{
    for (const auto& [name, member] : m_members)
        delete member;
    for (const Member* member : m_replaced)
        delete member;
    // The two metatable names are released with free, not delete, so whatever supplies them must
    // allocate with malloc or a relative.
    std::free(m_classMetatableName);
    std::free(m_pointerMetatableName);
}

const Member* StructType::GetMember(const std::string& name) const
{
    // The search starts at the most derived type, so a member here hides one of the same name in a
    // base.
    for (const StructType* type = this; type; type = type->m_base)
    {
        auto it = type->m_members.find(name);
        if (it != type->m_members.end())
            return it->second;
    }
    return nullptr;
}

void StructType::AddMember(const Member* member)
{
    StoreOwned(m_members, m_replaced, member);
    // The map sorts by name and loses the order of addition, so serialized members are also listed
    // here; text is read and written in this order.
    if (member->IsSerialized())
        m_sortedMembers.push_back(member);
}

// Asks whether other is an ancestor of this type, not the reverse. A null other gives false,
// because the loop ends before comparing it.
bool StructType::IsBaseClass(const StructType* other) const
{
    for (const StructType* type = this; type; type = type->m_base)
        if (type == other)
            return true;
    return false;
}

// Appends without clearing the list or dropping duplicates, so a name serialized in both base and
// derived type appears twice. Members added as timer, then delay come out as delay, timer.
void StructType::PopulateList(MemberList& list) const
{
    if (m_base)
        m_base->PopulateList(list);
    for (const auto& [name, member] : m_members)
        if (member->IsSerialized())
            list.push_back(member);
}

// Base members are left out; a caller that wants them must also run this on each type of the base
// chain.
void StructType::DeserializeAllMembers(void* object, TextSerializer& serializer, int block) const
{
    for (const Member* member : m_sortedMembers)
        member->Deserialize(object, serializer, block);
}

void StructType::SerializeAllMembers(const void* object, TextSerializer& serializer, int block) const
{
    for (const Member* member : m_sortedMembers)
        member->Serialize(object, serializer, block);
}

ClassType::ClassType(const char* name, unsigned size, lua_CFunction luaGetter, lua_CFunction luaSetter,
                     const TypeCallbacks& callbacks, const StructType* base)
    : StructType(name, size, luaGetter, luaSetter, callbacks, base)
{
    m_dataType |= GetDataType();
}

ClassType::~ClassType()
{
    for (const auto& [name, function] : m_memberFunctions)
        delete function;
    // This m_replaced is the class's own list of functions and hides the struct's list of the same
    // name, which the StructType destructor empties afterwards.
    for (const MemberFunction* function : m_replaced)
        delete function;
}

const MemberFunction* ClassType::GetMemberFunction(const std::string& name) const
{
    // The cast gives null for a base that is a plain struct, which ends the search there, even if
    // a class lies further up.
    for (const ClassType* type = this; type; type = Cast<ClassType>(type->m_base))
    {
        auto it = type->m_memberFunctions.find(name);
        if (it != type->m_memberFunctions.end())
            return it->second;
    }
    return nullptr;
}

void ClassType::AddMemberFunction(const MemberFunction* function)
{
    StoreOwned(m_memberFunctions, m_replaced, function);
}

void ClassType::Call(void* object, const std::string& name, Arguments& arguments) const
{
    const MemberFunction* function = GetMemberFunction(name);
    BASE_ASSERT(function != nullptr);
    if (!function)
        return;
    // The invoker receives nothing but the pack, so the object has to be placed in it before the
    // call.
    arguments.SetCaller(object);
    function->Call(arguments);
}

ComponentType::ComponentType(const char* name, unsigned size, lua_CFunction luaGetter,
                             lua_CFunction luaSetter, const TypeCallbacks& callbacks, AllocateFunc allocate,
                             const StructType* base, bool singleton)
    : ClassType(name, size, luaGetter, luaSetter, callbacks, base),
      m_singleton(singleton), m_allocate(allocate)
{
    // The full chain gives 1 + 2 + 256 + 128 + 2048 = 2435, so a component also passes casts to
    // StructType and ClassType.
    m_dataType |= GetDataType();
}

void* ComponentType::Allocate() const
{
    // A null allocator is a valid state and is not asserted, so callers must check the result.
    return m_allocate ? m_allocate() : nullptr;
}

Member::Member(const char* name, unsigned offset, const StructType* owner, const Type* type, bool serialized)
    : Base(name), m_offset(offset), m_owner(owner), m_type(type), m_serialized(serialized)
{
    m_dataType |= GetDataType();
}

// A member registered without a type (already reported by its registrar) has nothing to read or write.
void Member::Deserialize(void* object, TextSerializer& serializer, int block) const
{
    if (m_type)
        m_type->Deserialize(static_cast<char*>(object) + m_offset, serializer, block, m_name);
}

void Member::Serialize(const void* object, TextSerializer& serializer, int block) const
{
    if (m_type)
        m_type->Serialize(static_cast<const char*>(object) + m_offset, serializer, block, m_name);
}

MemberFunction::MemberFunction(const char* name, unsigned offset, const ClassType* owner,
                               const FunctionType* type, InvokeFunc invoke, lua_CFunction luaFunction)
    : Member(name, offset, owner, type, false), m_invoke(invoke), m_luaFunction(luaFunction)
{
    m_dataType |= GetDataType();
}

// Does not set the caller itself; when invoked directly rather than through ClassType::Call, the
// pack must already hold the object.
void MemberFunction::Call(Arguments& arguments) const
{
    BASE_ASSERT(m_invoke != nullptr);
    if (m_invoke)
        m_invoke(arguments);
}
} // namespace meta
