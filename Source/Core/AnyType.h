#pragma once
// Small values tagged with their meta type, and the argument pack of script-callable functions.

#include "Base/AssertHandler.h"
#include "Core/CoreAPI.h"
#include "Core/MetaTypes.h"

#include <cstring>
#include <type_traits>

namespace meta
{
// A value of at most a pointer's width tagged with its meta type; a null tag means void.
// A plain value: each object is used by one thread at a time.
class CORE_API Any
{
public:
    Any() { Clear(); }
    Any(char value) { Store(Instance::Get<char>(), value); }
    Any(int value) { Store(Instance::Get<int>(), value); }
    Any(unsigned value) { Store(Instance::Get<unsigned>(), value); }
    Any(short value) { Store(Instance::Get<short>(), value); }
    Any(unsigned short value) { Store(Instance::Get<unsigned short>(), value); }
    Any(float value) { Store(Instance::Get<float>(), value); }
    Any(bool value) { Store(Instance::Get<bool>(), value); }
    /// No double type is registered: the value is held as a float.
    Any(double value) { Store(Instance::Get<float>(), static_cast<float>(value)); }
    /// Pointers and enums, tagged with their registered type.
    template <class T>
    requires(std::is_pointer_v<T> || std::is_enum_v<T>) Any(T value) { Store(Instance::Get<T>(), value); }
    Any(const Any& other) : m_meta(other.m_meta) { std::memcpy(m_data, other.m_data, sizeof m_data); }
    Any& operator=(const Any& other)
    {
        if (this != &other)
        {
            m_meta = other.m_meta;
            std::memcpy(m_data, other.m_data, sizeof m_data);
        }
        return *this;
    }
    Any& operator=(char value) { return *this = Any(value); }
    Any& operator=(int value) { return *this = Any(value); }
    Any& operator=(unsigned value) { return *this = Any(value); }
    Any& operator=(short value) { return *this = Any(value); }
    Any& operator=(unsigned short value) { return *this = Any(value); }
    Any& operator=(float value) { return *this = Any(value); }
    Any& operator=(bool value) { return *this = Any(value); }
    ~Any() { Clear(); }

    /// The payload read as T; a tag other than T's registered type is reported first.
    template <class T> T GetValue() const;

    void Clear()
    {
        m_meta = nullptr;
        std::memset(m_data, 0, sizeof m_data);
    }
    bool IsVoid() const { return m_meta == nullptr; }
    const Type* GetMetaData() const { return m_meta; }
    /// Address of the payload; pointer values are read and written through it.
    void* GetData() { return m_data; }
    const void* GetData() const { return m_data; }

    /// Equal tags and equal payloads (the whole payload: narrower values are zero-padded).
    bool operator==(const Any& other) const
    {
        return m_meta == other.m_meta && std::memcmp(m_data, other.m_data, sizeof m_data) == 0;
    }
    bool operator!=(const Any& other) const { return !(*this == other); }

    static const Any VoidAny;

private:
    template <class T> void Store(const Type* meta, T value)
    {
        static_assert(sizeof(T) <= sizeof(void*), "an Any holds at most a pointer's width");
        Clear();
        m_meta = meta;
        std::memcpy(m_data, &value, sizeof value);
    }
    template <class T> T Load() const
    {
        T value;
        std::memcpy(&value, m_data, sizeof value);
        return value;
    }
    void Check(const Type* expected, const char* text, int line) const
    {
        ASSERT_AT(expected == m_meta, text, "AnyType", line);
    }

    const Type* m_meta;
    /// The value in its leading bytes, zeroed beyond its width.
    alignas(void*) unsigned char m_data[sizeof(void*)];
};

template <class T> T Any::GetValue() const
{
    if constexpr (std::is_enum_v<T>)
    {
        Check(Instance::Get<T>(), "Instance::Get<T>() == m_meta", 168);
        return static_cast<T>(Load<char>());
    }
    else if constexpr (std::is_same_v<T, char>)
    {
        Check(Instance::Get<char>(), "Instance::Get<char>() == m_meta", 175);
        return Load<char>();
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        Check(Instance::Get<int>(), "Instance::Get<int>() == m_meta", 182);
        return Load<int>();
    }
    else if constexpr (std::is_same_v<T, unsigned>)
    {
        Check(Instance::Get<unsigned>(), "Instance::Get<unsigned>() == m_meta", 188);
        return Load<unsigned>();
    }
    else if constexpr (std::is_same_v<T, short>)
    {
        Check(Instance::Get<short>(), "Instance::Get<short>() == m_meta", 195);
        return Load<short>();
    }
    else if constexpr (std::is_same_v<T, unsigned short>)
    {
        Check(Instance::Get<unsigned short>(), "Instance::Get<unsigned short>() == m_meta", 202);
        return Load<unsigned short>();
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        // Any non-zero first byte is true, so a mismatched payload never yields an invalid bool.
        Check(Instance::Get<bool>(), "Instance::Get<bool>() == m_meta", 209);
        return m_data[0] != 0;
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        Check(Instance::Get<float>(), "Instance::Get<float>() == m_meta", 216);
        return Load<float>();
    }
    else
    {
        static_assert(sizeof(T) <= sizeof(void*) && std::is_trivially_copyable_v<T>,
                      "an Any holds at most a pointer's width");
        Check(Instance::Get<T>(), "Instance::Get<T>() == m_meta", 231);
        return Load<T>();
    }
}

// The argument pack of a script-callable function: a fixed number of argument slots, an optional
// return value and the object of a member-function call. Owns its slots; cannot be copied.
// Used by one thread at a time.
class CORE_API Arguments
{
public:
    /// capacity void slots (none when capacity is 0 or less); nothing pushed yet.
    explicit Arguments(int capacity);
    /// n slots copied from values, all counted as pushed.
    Arguments(const Any* values, int n);
    ~Arguments();
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    /// The slot at index; an index outside the capacity is reported and yields a scratch void value.
    Any& operator[](int index);
    const Any& operator[](int index) const;
    /// The capacity, not the number pushed.
    int Size() const { return m_capacity; }
    /// Copies value into the next slot; a full pack is reported and left unchanged.
    Arguments& Push(const Any& value);

    bool HasReturnValue() const { return m_returnValue != nullptr; }
    /// The return value; without one, reported, and a scratch void value is returned.
    Any& GetReturnValue();
    const Any& GetReturnValue() const;
    /// Stores a copy, replacing any earlier return value.
    void SetReturnValue(const Any& value);

    bool HasCaller() const { return m_caller != nullptr; }
    void* GetCaller() const { return m_caller; }
    void SetCaller(void* caller) { m_caller = caller; }

private:
    Any& Scratch() const;

    Any* m_arguments = nullptr;
    Any* m_returnValue = nullptr;
    void* m_caller = nullptr;
    int m_capacity = 0;
    int m_count = 0;
    /// Handed out in place of a slot that does not exist.
    mutable Any m_scratch;
};
} // namespace meta
