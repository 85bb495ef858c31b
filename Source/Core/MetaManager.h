#pragma once
// The registry of reflected types, enums and script-callable functions by name, and the free
// functions through which every library reaches it.

#include "Core/CoreAPI.h"
#include "Core/MetaTypes.h"

#include <string>
#include <unordered_map>

namespace meta
{
using BaseMetaMap = std::unordered_map<std::string, const Base*>;
using FunctionMetaMap = std::unordered_map<std::string, const Function*>;
using StructMetaMap = std::unordered_map<std::string, const StructType*>;
using EnumMetaMap = std::unordered_map<std::string, const EnumType*>;
} // namespace meta

// The one registry of the process. Owns every object of m_baseMap and m_functionMap; the struct
// and enum maps only refer to objects of m_baseMap. Filled while the libraries load, then read on
// the main thread; no lock.
class MetaManager
{
public:
    MetaManager() = default;
    ~MetaManager();
    MetaManager(const MetaManager&) = delete;
    MetaManager& operator=(const MetaManager&) = delete;

    /// Every registered type of every kind. A name looked up before it was registered maps to null.
    meta::BaseMetaMap m_baseMap;
    meta::FunctionMetaMap m_functionMap;
    /// Struct, class and component types, each also in m_baseMap.
    meta::StructMetaMap m_structMap;
    /// Enum types, each also in m_baseMap.
    meta::EnumMetaMap m_enumMap;
};

/// The registry, created empty at the first call.
MetaManager* GetMetaManager();
/// Deletes the registry and every meta object it owns; the next GetMetaManager starts a new one.
CORE_API void DestroyMetaManager();

namespace meta
{
/// Stores the object under its name; a name already holding an object is reported and replaced.
CORE_API void Register(const Base* instance);
/// The registration functions below report any entry under the name, even one a look-up left null.
CORE_API void RegisterFunction(const Function* instance);
CORE_API void RegisterStruct(const StructType* instance);
CORE_API void RegisterEnum(const EnumType* instance);

// Look-ups leave a null entry behind for a name that is not registered, and return null.
/// Null for a null name, without a look-up.
CORE_API const Base* GetName(const char* name);
CORE_API const Function* GetFunction(const char* name);
CORE_API const StructType* GetStruct(const char* name);
CORE_API const EnumType* GetEnum(const char* name);

// True when the name maps to an object; these only search.
CORE_API bool IsRegisteredName(const char* name);
CORE_API bool IsRegisteredFunction(const char* name);
CORE_API bool IsRegsiteredStruct(const char* name);
CORE_API bool IsRegisteredEnum(const char* name);

/// The maps; entries with null values may be among them.
CORE_API const BaseMetaMap& GetBaseMetaMap();
CORE_API const FunctionMetaMap& GetFunctionMetaMap();
CORE_API const StructMetaMap& GetStructMetaMap();
CORE_API const EnumMetaMap& GetEnumMetaMap();
} // namespace meta
