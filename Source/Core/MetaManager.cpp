#include "Core/MetaManager.h"

#include "Base/AssertHandler.h"

#include <unordered_set>

namespace
{
MetaManager* s_metaManager = nullptr;

// No meta destructor is virtual: every object is deleted as its most-derived class, told by its
// kind bits, most derived first.
void DeleteMetaObject(const meta::Base* object)
{
    using namespace meta;
    if (object->IsDataType(e_dtComponentType))
        delete static_cast<const ComponentType*>(object);
    else if (object->IsDataType(e_dtClassType))
        delete static_cast<const ClassType*>(object);
    else if (object->IsDataType(e_dtStructType))
        delete static_cast<const StructType*>(object);
    else if (object->IsDataType(e_dtEnumType))
        delete static_cast<const EnumType*>(object);
    else if (object->IsDataType(e_dtArrayType))
        delete static_cast<const ArrayType*>(object);
    else if (object->IsDataType(e_dtFunctionType))
        delete static_cast<const FunctionType*>(object);
    else if (object->IsDataType(e_dtType))
        delete static_cast<const Type*>(object);
    else if (object->IsDataType(e_dtMemberFunction))
        delete static_cast<const MemberFunction*>(object);
    else if (object->IsDataType(e_dtMember))
        delete static_cast<const Member*>(object);
    else if (object->IsDataType(e_dtMemberEnum))
        delete static_cast<const MemberEnum*>(object);
    else if (object->IsDataType(e_dtFunction))
        delete static_cast<const Function*>(object);
    else
        delete object;
}

// Null names cannot be keys; reported, and the call does nothing.
bool HasName(const char* name)
{
    BASE_ASSERT(name != nullptr);
    return name != nullptr;
}

bool HasName(const meta::Base* instance)
{
    BASE_ASSERT(instance != nullptr && instance->GetName() != nullptr);
    return instance != nullptr && instance->GetName() != nullptr;
}

template <class Map> typename Map::mapped_type LookUp(Map& map, const char* name)
{
    return HasName(name) ? map[name] : nullptr;
}

// Any entry under the name, even a null one a look-up left, counts as present and is reported;
// the new object is stored in every case.
template <class Map, class T> void AddNamed(Map& map, const T* instance, const char* text, int line)
{
    if (!HasName(instance))
        return;
    ASSERT_AT(map.find(instance->GetName()) == map.end(), text, "MetaManager", line);
    map[instance->GetName()] = instance;
}

template <class Map> bool IsRegistered(const Map& map, const char* name)
{
    if (!HasName(name))
        return false;
    auto it = map.find(name);
    return it != map.end() && it->second != nullptr;
}
} // namespace

MetaManager::~MetaManager()
{
    // Struct and enum types are in m_baseMap too; they are deleted once, from there. An object
    // stored under two names is deleted once as well.
    std::unordered_set<const meta::Base*> deleted;
    for (const auto& [name, object] : m_baseMap)
        if (object && deleted.insert(object).second)
            DeleteMetaObject(object);
    for (const auto& [name, function] : m_functionMap)
        if (function && deleted.insert(function).second)
            delete function;
}

MetaManager* GetMetaManager()
{
    if (!s_metaManager)
        s_metaManager = new MetaManager();
    return s_metaManager;
}

void DestroyMetaManager()
{
    delete s_metaManager;
    s_metaManager = nullptr;
}

namespace meta
{
void Register(const Base* instance)
{
    if (!HasName(instance))
        return;
    auto& map = GetMetaManager()->m_baseMap;
    auto it = map.find(instance->GetName());
    ASSERT_AT(it == map.end() || it->second == nullptr, "!\"Meta already registered.\"", "MetaManager", 192);
    map[instance->GetName()] = instance;
}

void RegisterFunction(const Function* instance)
{
    AddNamed(
        GetMetaManager()->m_functionMap, instance,
        "GetMetaManager()->m_functionMap.find(instance->GetName()) == GetMetaManager()->m_functionMap.end()",
        199);
}

void RegisterStruct(const StructType* instance)
{
    AddNamed(GetMetaManager()->m_structMap, instance,
             "GetMetaManager()->m_structMap.find(instance->GetName()) == GetMetaManager()->m_structMap.end()",
             205);
}

void RegisterEnum(const EnumType* instance)
{
    AddNamed(GetMetaManager()->m_enumMap, instance,
             "GetMetaManager()->m_enumMap.find(instance->GetName()) == GetMetaManager()->m_enumMap.end()",
             211);
}

const Base* GetName(const char* name)
{
    // A null name is a valid question (a type without a base) and looks nothing up.
    return name ? GetMetaManager()->m_baseMap[name] : nullptr;
}

const Function* GetFunction(const char* name)
{
    return LookUp(GetMetaManager()->m_functionMap, name);
}

const StructType* GetStruct(const char* name)
{
    return LookUp(GetMetaManager()->m_structMap, name);
}

const EnumType* GetEnum(const char* name)
{
    return LookUp(GetMetaManager()->m_enumMap, name);
}

bool IsRegisteredName(const char* name)
{
    return IsRegistered(GetMetaManager()->m_baseMap, name);
}

bool IsRegisteredFunction(const char* name)
{
    return IsRegistered(GetMetaManager()->m_functionMap, name);
}

bool IsRegsiteredStruct(const char* name)
{
    return IsRegistered(GetMetaManager()->m_structMap, name);
}

bool IsRegisteredEnum(const char* name)
{
    return IsRegistered(GetMetaManager()->m_enumMap, name);
}

const BaseMetaMap& GetBaseMetaMap()
{
    return GetMetaManager()->m_baseMap;
}

const FunctionMetaMap& GetFunctionMetaMap()
{
    return GetMetaManager()->m_functionMap;
}

const StructMetaMap& GetStructMetaMap()
{
    return GetMetaManager()->m_structMap;
}

const EnumMetaMap& GetEnumMetaMap()
{
    return GetMetaManager()->m_enumMap;
}
} // namespace meta
