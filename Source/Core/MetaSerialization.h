#pragma once
// The value callbacks that the type creators hand to every meta type: reading and writing a value
// in a text block, converting it to and from one text, comparing and copying it. One body per
// kind, instantiated per registered type. Callbacks share no state; a value and a serializer are
// used by one thread at a time.
//
// Which family serves which type:
//   basic values    Value*<T> for int, bool, char, float, unsigned, short, unsigned short,
//                   std::string, glm::vec2, glm::vec3, glm::vec4, glm::quat
//   enums           Value{Deserialize,Serialize,ConvertFromString,ConvertToString}<char>, with
//                   ValueCompare<E> and ValueAssign<E> of the enum's own width
//   plain "T *"     Pointer{Deserialize,Serialize,ConvertFromString,ConvertToString}, with
//                   ValueCompare<T*> and ValueAssign<T*> (the whole pointer)
//   "vector<T>"     Array*<T>, T the element type (vector<bool> included)
//   structs         Struct*<T> for structs, classes and components

#include "Core/MetaTypes.h"
#include "Base/TextSerialization.h"
#include "Base/TextSerializer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace MetaSerializationDetail
{
template <class T>
inline constexpr bool kIsGlm = std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                              std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

/// The low 32 bits of the decimal at the start of text, 0 when there is none. Parsed at 64 bits,
/// so an "unsigned" above the signed range keeps its value through its text.
inline std::uint32_t TextToBits(const std::string& text)
{
    return static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

/// The value a glm text is parsed onto when it stands alone: zero, the identity for a quaternion.
template <class V> V NeutralValue()
{
    if constexpr (std::is_same_v<V, glm::quat>)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    else
        return V(0.0f);
}

/// The meta object of T as kind K, or null when it is missing or of another kind.
template <class K, class T> const K* MetaOf()
{
    return meta::Cast<K>(meta::Instance::Get<T>());
}

/// Element type of vector<T>; null (after a report) when the array or its element is not registered.
template <class T> const meta::Type* ElementTypeOf()
{
    const meta::ArrayType* arrayMeta = MetaOf<meta::ArrayType, std::vector<T>>();
    ASSERT_AT(arrayMeta != nullptr, "arrayMeta != nullptr", "MetaSerialization", __LINE__);
    if (arrayMeta == nullptr)
        return nullptr;
    const meta::Type* elementType = arrayMeta->ElementType();
    ASSERT_AT(elementType != nullptr, "elementType != nullptr", "MetaSerialization", __LINE__);
    return elementType;
}

// The bits of a vector<bool> have no address: its element callbacks get a bool copy, which
// WriteElement stores back afterwards.

/// Calls f with the address of element i, to read it.
template <class T, class F> void ReadElement(const std::vector<T>& vec, size_t i, F&& f)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        const bool bit = vec[i];
        f(static_cast<const void*>(&bit));
    }
    else
        f(static_cast<const void*>(&vec[i]));
}

/// Calls f with the address of element i, to change it.
template <class T, class F> void WriteElement(std::vector<T>& vec, size_t i, F&& f)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        bool bit = vec[i];
        f(static_cast<void*>(&bit));
        vec[i] = bit;
    }
    else
        f(static_cast<void*>(&vec[i]));
}

/// The words joined with ','; an inner text of several words stays one item.
inline std::string JoinWords(const std::vector<std::string>& words)
{
    std::string text;
    TextSerializer::JoinString(words, text, ',');
    return text;
}

/// Address of a member inside the struct at obj.
inline void* MemberAddress(void* obj, const meta::Member* member)
{
    return static_cast<char*>(obj) + member->GetOffset();
}
inline const void* MemberAddress(const void* obj, const meta::Member* member)
{
    return static_cast<const char*>(obj) + member->GetOffset();
}
} // namespace MetaSerializationDetail

// Number text: the text form of the basic scalars and glm values.

inline std::string ToString(int value)
{
    return std::to_string(value);
}
inline std::string ToString(unsigned value)
{
    return std::to_string(value);
}
inline std::string ToString(short value)
{
    return std::to_string(value);
}
inline std::string ToString(unsigned short value)
{
    return std::to_string(value);
}
/// The signed byte in decimal: 'A' gives 65, the byte 0xFF gives -1.
inline std::string ToString(char value)
{
    return std::to_string(static_cast<signed char>(value));
}
inline std::string ToString(bool value)
{
    return value ? "1" : "0";
}
inline std::string ToString(float value)
{
    return FloatToText(value);
}
inline std::string ToString(const glm::vec2& value)
{
    return VectorToText(value);
}
inline std::string ToString(const glm::vec3& value)
{
    return VectorToText(value);
}
inline std::string ToString(const glm::vec4& value)
{
    return VectorToText(value);
}
inline std::string ToString(const glm::quat& value)
{
    return VectorToText(value);
}

// Value family. An enum is handled as its first byte, like a char, except in Compare and Assign.

template <class T>
void ValueDeserialize(void* obj, TextSerializer& serializer, int block, const std::string& key)
{
    if constexpr (std::is_enum_v<T>)
        ValueDeserialize<char>(obj, serializer, block, key);
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned>)
    {
        int bits;
        std::memcpy(&bits, obj, sizeof(bits));
        bits = serializer.GetInt(block, key, bits);
        std::memcpy(obj, &bits, sizeof(bits));
    }
    else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
                       std::is_same_v<T, char>)
    {
        T& value = *static_cast<T*>(obj);
        const int def = std::is_same_v<T, char> ? static_cast<signed char>(value) : static_cast<int>(value);
        value = static_cast<T>(serializer.GetInt(block, key, def));
    }
    else if constexpr (std::is_same_v<T, bool>)
        *static_cast<bool*>(obj) = serializer.GetBool(block, key, *static_cast<bool*>(obj));
    else if constexpr (std::is_same_v<T, float>)
        *static_cast<float*>(obj) = serializer.GetFloat(block, key, *static_cast<float*>(obj));
    else if constexpr (std::is_same_v<T, std::string>)
        *static_cast<std::string*>(obj) = serializer.GetString(block, key, *static_cast<std::string*>(obj));
    else
    {
        static_assert(MetaSerializationDetail::kIsGlm<T>, "no value callbacks for this type");
        T& value = *static_cast<T*>(obj);
        value = ReadVector(serializer, block, key, value);
    }
}

template <class T>
void ValueSerialize(const void* obj, TextSerializer& serializer, int block, const std::string& key)
{
    if constexpr (std::is_enum_v<T>)
        ValueSerialize<char>(obj, serializer, block, key);
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned>)
    {
        int bits;
        std::memcpy(&bits, obj, sizeof(bits));
        serializer.SetInt(block, key, bits);
    }
    else
    {
        const T& value = *static_cast<const T*>(obj);
        if constexpr (std::is_same_v<T, char>)
            serializer.SetInt(block, key, static_cast<signed char>(value));
        else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, unsigned short>)
            serializer.SetInt(block, key, value);
        else if constexpr (std::is_same_v<T, bool>)
            serializer.SetInt(block, key, value ? 1 : 0);
        else if constexpr (std::is_same_v<T, float>)
            serializer.SetFloat(block, key, value);
        else if constexpr (std::is_same_v<T, std::string>)
            serializer.SetString(block, key, value);
        else
        {
            static_assert(MetaSerializationDetail::kIsGlm<T>, "no value callbacks for this type");
            serializer.SetString(block, key, VectorToText(value));
        }
    }
}

template <class T> void ValueConvertFromString(void* obj, const std::string& text)
{
    using namespace MetaSerializationDetail;
    if constexpr (std::is_enum_v<T>)
        ValueConvertFromString<char>(obj, text);
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned>)
    {
        const std::uint32_t bits = TextToBits(text);
        std::memcpy(obj, &bits, sizeof(bits));
    }
    else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
                       std::is_same_v<T, char>)
        *static_cast<T*>(obj) = static_cast<T>(TextToBits(text));
    else if constexpr (std::is_same_v<T, bool>)
        *static_cast<bool*>(obj) = static_cast<std::int32_t>(TextToBits(text)) > 0;
    else if constexpr (std::is_same_v<T, float>)
        *static_cast<float*>(obj) = static_cast<float>(std::atof(text.c_str()));
    else if constexpr (std::is_same_v<T, std::string>)
        *static_cast<std::string*>(obj) = text;
    else
    {
        static_assert(kIsGlm<T>, "no value callbacks for this type");
        // The whole value is replaced; an empty text is no value at all.
        if (text.empty())
            return;
        T scratch = NeutralValue<T>();
        *static_cast<T*>(obj) = TextToVector(text, scratch);
    }
}

template <class T> std::string ValueConvertToString(const void* obj)
{
    if constexpr (std::is_enum_v<T>)
        return ValueConvertToString<char>(obj);
    else if constexpr (std::is_same_v<T, std::string>)
        return *static_cast<const std::string*>(obj);
    else
        return ToString(*static_cast<const T*>(obj));
}

/// Floats and glm values compare as numbers (NaN equals nothing), strings as strings, every
/// other type (integers, enums, pointers) by its bytes.
template <class T> bool ValueCompare(const void* first, const void* second)
{
    const T& a = *static_cast<const T*>(first);
    const T& b = *static_cast<const T*>(second);
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, std::string>)
        return a == b;
    else if constexpr (MetaSerializationDetail::kIsGlm<T>)
    {
        for (typename T::length_type i = 0; i < T::length(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }
    else
    {
        static_assert(std::is_trivially_copyable_v<T>, "no value callbacks for this type");
        return std::memcmp(first, second, sizeof(T)) == 0;
    }
}

/// Copies the source's value onto the destination (source first).
template <class T> void ValueAssign(const void* source, void* destination)
{
    if constexpr (std::is_same_v<T, std::string> || MetaSerializationDetail::kIsGlm<T>)
        *static_cast<T*>(destination) = *static_cast<const T*>(source);
    else
    {
        static_assert(std::is_trivially_copyable_v<T>, "no value callbacks for this type");
        std::memmove(destination, source, sizeof(T));
    }
}

// Plain pointer family: a pointer has no text form; reading it from a block makes it null.

inline void PointerDeserialize(void* obj, TextSerializer&, int, const std::string&)
{
    *static_cast<void**>(obj) = nullptr;
}

inline void PointerSerialize(const void*, TextSerializer&, int, const std::string&)
{
    ASSERT_AT(false, "!\"Pointer types should not be serialized\"", "MetaSerialization", __LINE__);
}

inline void PointerConvertFromString(void*, const std::string&)
{
    ASSERT_AT(false, "!\"Pointer types should not be converted from strings\"", "MetaSerialization",
              __LINE__);
}

inline std::string PointerConvertToString(const void*)
{
    ASSERT_AT(false, "!\"Pointer types should not be converted to strings\"", "MetaSerialization", __LINE__);
    return std::string();
}

// Array family for std::vector<T>; each element goes through its element type's callbacks, and
// inner texts of several words stay one item through the nested join and split.

template <class T> void ArrayConvertFromString(void* obj, const std::string& text)
{
    using namespace MetaSerializationDetail;
    if (text.empty())
        return;
    const meta::Type* elementType = ElementTypeOf<T>();
    if (elementType == nullptr)
        return;

    std::vector<std::string> words;
    TextSerializer::SplitString(text, words, ',');
    std::vector<T>& vec = *static_cast<std::vector<T>*>(obj);

    // The vector takes the text's length. Elements it holds already are converted in place, so a
    // struct element keeps the members its word does not name; new ones start default-constructed.
    vec.resize(words.size());
    for (size_t i = 0; i < vec.size(); ++i)
        WriteElement(vec, i, [&](void* element) { elementType->ConvertFromString(element, words[i]); });
}

template <class T> std::string ArrayConvertToString(const void* obj)
{
    using namespace MetaSerializationDetail;
    const meta::Type* elementType = ElementTypeOf<T>();
    if (elementType == nullptr)
        return std::string();

    const std::vector<T>& vec = *static_cast<const std::vector<T>*>(obj);
    std::vector<std::string> words;
    words.reserve(vec.size());
    for (size_t i = 0; i < vec.size(); ++i)
        ReadElement(vec, i,
                    [&](const void* element) { words.push_back(elementType->ConvertToString(element)); });
    return JoinWords(words);
}

/// A key given with the empty text empties the vector; a missing key keeps it as it is.
template <class T>
void ArrayDeserialize(void* obj, TextSerializer& serializer, int block, const std::string& key)
{
    const std::string text = serializer.GetString(block, key, "");
    if (text.empty() && serializer.HasKey(block, key))
        static_cast<std::vector<T>*>(obj)->clear();
    else
        ArrayConvertFromString<T>(obj, text);
}

template <class T>
void ArraySerialize(const void* obj, TextSerializer& serializer, int block, const std::string& key)
{
    serializer.SetString(block, key, ArrayConvertToString<T>(obj));
}

/// Equal counts and every element pair equal; the first difference ends the test.
template <class T> bool ArrayCompare(const void* first, const void* second)
{
    using namespace MetaSerializationDetail;
    const meta::Type* elementType = ElementTypeOf<T>();
    if (elementType == nullptr)
        return false;

    const std::vector<T>& a = *static_cast<const std::vector<T>*>(first);
    const std::vector<T>& b = *static_cast<const std::vector<T>*>(second);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        bool equal = false;
        ReadElement(a, i,
                    [&](const void* x)
                    { ReadElement(b, i, [&](const void* y) { equal = elementType->Compare(x, y); }); });
        if (!equal)
            return false;
    }
    return true;
}

/// Resizes the destination to the source's count and assigns every element.
template <class T> void ArrayAssign(const void* source, void* destination)
{
    using namespace MetaSerializationDetail;
    const meta::Type* elementType = ElementTypeOf<T>();
    if (elementType == nullptr || source == destination)
        return;

    const std::vector<T>& from = *static_cast<const std::vector<T>*>(source);
    std::vector<T>& to = *static_cast<std::vector<T>*>(destination);
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        ReadElement(from, i,
                    [&](const void* x) { WriteElement(to, i, [&](void* y) { elementType->Assign(x, y); }); });
}

template <class T> unsigned ArrayGetSize(const void* obj)
{
    return static_cast<unsigned>(static_cast<const std::vector<T>*>(obj)->size());
}

/// Resizes; new elements are default-constructed.
template <class T> void ArraySetSize(void* obj, unsigned count)
{
    static_cast<std::vector<T>*>(obj)->resize(count);
}

/// Address of element index; null (after a report) for an index past the end or for the bits of
/// a vector<bool>, which have no address.
template <class T> void* ArrayGetElement(void* obj, unsigned index)
{
    std::vector<T>& vec = *static_cast<std::vector<T>*>(obj);
    ASSERT_AT(index < vec.size(), "index < vec.size()", "MetaSerialization", __LINE__);
    if (index >= vec.size())
        return nullptr;
    if constexpr (std::is_same_v<T, bool>)
    {
        ASSERT_AT(false, "!\"Elements of vector<bool> have no address\"", "MetaSerialization", __LINE__);
        return nullptr;
    }
    else
        return &vec[index];
}

// Struct family for structs, classes and components: the type's own serialized members in the
// order they were added, one item of the text each. A member without a type was reported when it
// was added and is skipped here.

template <class T> void StructConvertFromString(void* obj, const std::string& text)
{
    using namespace MetaSerializationDetail;
    if (text.empty())
        return;
    const meta::StructType* smeta = MetaOf<meta::StructType, T>();
    ASSERT_AT(smeta != nullptr, "smeta != nullptr", "MetaSerialization", __LINE__);
    if (smeta == nullptr)
        return;

    std::vector<std::string> words;
    TextSerializer::SplitString(text, words, ',');

    // Members and words pair up until either runs out.
    const meta::MemberList& members = smeta->GetAllMembersSorted();
    const size_t count = std::min(members.size(), words.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (const meta::Type* type = members[i]->GetType())
            type->ConvertFromString(MemberAddress(obj, members[i]), words[i]);
    }
}

template <class T> std::string StructConvertToString(const void* obj)
{
    using namespace MetaSerializationDetail;
    const meta::StructType* structMeta = MetaOf<meta::StructType, T>();
    ASSERT_AT(structMeta != nullptr, "structMeta != nullptr", "MetaSerialization", __LINE__);
    if (structMeta == nullptr)
        return std::string();

    const meta::MemberList& members = structMeta->GetAllMembersSorted();
    std::vector<std::string> words;
    words.reserve(members.size());
    for (const meta::Member* member : members)
    {
        const meta::Type* type = member->GetType();
        words.push_back(type != nullptr ? type->ConvertToString(MemberAddress(obj, member)) : std::string());
    }
    return JoinWords(words);
}

template <class T>
void StructDeserialize(void* obj, TextSerializer& serializer, int block, const std::string& key)
{
    StructConvertFromString<T>(obj, serializer.GetString(block, key, ""));
}

template <class T>
void StructSerialize(const void* obj, TextSerializer& serializer, int block, const std::string& key)
{
    serializer.SetString(block, key, StructConvertToString<T>(obj));
}

/// Every serialized member pair equal, in order; a type without serialized members is equal.
template <class T> bool StructCompare(const void* first, const void* second)
{
    using namespace MetaSerializationDetail;
    const meta::StructType* structMeta = MetaOf<meta::StructType, T>();
    ASSERT_AT(structMeta != nullptr, "structMeta != nullptr", "MetaSerialization", __LINE__);
    if (structMeta == nullptr)
        return false;

    for (const meta::Member* member : structMeta->GetAllMembersSorted())
    {
        const meta::Type* type = member->GetType();
        if (type != nullptr && !type->Compare(MemberAddress(first, member), MemberAddress(second, member)))
            return false;
    }
    return true;
}

/// Copies the serialized members; the others keep the destination's values.
template <class T> void StructAssign(const void* source, void* destination)
{
    using namespace MetaSerializationDetail;
    const meta::StructType* structMeta = MetaOf<meta::StructType, T>();
    ASSERT_AT(structMeta != nullptr, "structMeta != nullptr", "MetaSerialization", __LINE__);
    if (structMeta == nullptr || source == destination)
        return;

    for (const meta::Member* member : structMeta->GetAllMembersSorted())
    {
        if (const meta::Type* type = member->GetType())
            type->Assign(MemberAddress(source, member), MemberAddress(destination, member));
    }
}
