#pragma once
// The text form of the two pointer kinds that name other objects in the engine's files: an
// "Entity *" is written as the entity's id, an "EntityDef *" as the definition's name. Both are
// resolved through the Design when read back. Stateless; used on the thread that reads or writes
// the file.

#include "Core/CoreAPI.h"

#include <string>

class TextSerializer;

// "Entity *": the id in decimal, 0 for null. An id resolves only while a level load knows the
// entities of its file by their serialized ids; otherwise, and for an unknown id, it gives null.
CORE_API void EntityPointerDeserialize(void* value, TextSerializer& serializer, int block,
                                       const std::string& key);
CORE_API void EntityPointerSerialize(const void* value, TextSerializer& serializer, int block,
                                     const std::string& key);
CORE_API void EntityPointerConvertFromString(void* value, const std::string& text);
CORE_API std::string EntityPointerConvertToString(const void* value);

// "EntityDef *": the definition's name. Null is "NONE" as a text but the empty text in a block;
// a name that no definition has gives null.
CORE_API void EntityDefPointerDeserialize(void* value, TextSerializer& serializer, int block,
                                          const std::string& key);
CORE_API void EntityDefPointerSerialize(const void* value, TextSerializer& serializer, int block,
                                        const std::string& key);
CORE_API void EntityDefPointerConvertFromString(void* value, const std::string& text);
CORE_API std::string EntityDefPointerConvertToString(const void* value);
