#include "Core/EntitySerialization.h"

#include "Core/Design.h"
#include "Core/Entity.h"
#include "Base/TextSerializer.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Values are pointer-sized slots of any alignment; they are read and written bytewise.
template <class T> T* Read(const void* value)
{
    T* pointer;
    std::memcpy(&pointer, value, sizeof pointer);
    return pointer;
}

template <class T> void Write(void* value, T* pointer)
{
    std::memcpy(value, &pointer, sizeof pointer);
}

// Without a Design nothing can be named, so every reference reads as null.
Entity* LookUpSerializedEntity(unsigned id)
{
    const Design* design = Design::GetInstance();
    return design ? design->LookUpSerializedEntity(id) : nullptr;
}

EntityDef* FindEntityDef(const std::string& name)
{
    const Design* design = Design::GetInstance();
    return design && !name.empty() ? design->GetEntityDef(name) : nullptr;
}
} // namespace

void EntityPointerDeserialize(void* value, TextSerializer& serializer, int block, const std::string& key)
{
    const int id = serializer.GetInt(block, key, 0);
    Write(value, id != 0 ? LookUpSerializedEntity(static_cast<unsigned>(id)) : nullptr);
}

void EntityPointerSerialize(const void* value, TextSerializer& serializer, int block, const std::string& key)
{
    const Entity* entity = Read<Entity>(value);
    serializer.SetInt(block, key, entity ? static_cast<int>(entity->GetId()) : 0);
}

void EntityPointerConvertFromString(void* value, const std::string& text)
{
    // Parsed wide and cut to 32 bits: an id past the signed range keeps its value through its
    // text, and no text makes the parse overflow.
    const auto id = static_cast<unsigned>(std::strtoll(text.c_str(), nullptr, 10));
    Write(value, id != 0 ? LookUpSerializedEntity(id) : nullptr);
}

std::string EntityPointerConvertToString(const void* value)
{
    const Entity* entity = Read<Entity>(value);
    return std::to_string(entity ? entity->GetId() : 0u);
}

void EntityDefPointerDeserialize(void* value, TextSerializer& serializer, int block, const std::string& key)
{
    Write(value, FindEntityDef(serializer.GetString(block, key, "")));
}

void EntityDefPointerSerialize(const void* value, TextSerializer& serializer, int block,
                               const std::string& key)
{
    const EntityDef* definition = Read<EntityDef>(value);
    serializer.SetString(block, key, definition ? definition->m_name : std::string());
}

void EntityDefPointerConvertFromString(void* value, const std::string& text)
{
    // "NONE" is looked up like any other name: it gives null unless a definition is called so.
    Write(value, FindEntityDef(text));
}

std::string EntityDefPointerConvertToString(const void* value)
{
    const EntityDef* definition = Read<EntityDef>(value);
    return definition ? definition->m_name : "NONE";
}
