/*
 * Implements a fixed-size argument pack: slots are filled by index or by Push, the return value is
 * allocated when first set, and bad accesses fall back to the pack's scratch value.
 */
#include "Core/AnyType.h"

namespace meta
{
const Any Any::VoidAny;

Arguments::Arguments(int capacity) : m_capacity(capacity)
{
    if (capacity > 0)
        m_arguments = new Any[capacity];
}

Arguments::Arguments(const Any* values, int n) : m_capacity(n)
{
    if (n <= 0)
        return;
    m_arguments = new Any[n];
    m_count = n;
    // With null values the n slots stay void yet count as pushed, so a later Push finds the pack
    // full.
    BASE_ASSERT(values != nullptr);
    if (values)
        for (int i = 0; i < n; ++i)
            m_arguments[i] = values[i];
}

Arguments::~Arguments()
{
    delete[] m_arguments;
    delete m_returnValue;
}

Any& Arguments::Scratch() const
{
    // Clearing per request keeps a value written through one bad index from showing up at the
    // next.
    m_scratch.Clear();
    return m_scratch;
}

Any& Arguments::operator[](int index)
{
    if (index >= 0 && index < m_capacity)
        return m_arguments[index];
    BASE_ASSERT(!"Argument index out of range");
    return Scratch();
}

const Any& Arguments::operator[](int index) const
{
    if (index >= 0 && index < m_capacity)
        return m_arguments[index];
    BASE_ASSERT(!"Argument index out of range");
    return Scratch();
}

Arguments& Arguments::Push(const Any& value)
{
    // Only Push moves the count: after slot 0 is written by index, the first Push overwrites it.
    if (m_count < m_capacity)
        m_arguments[m_count++] = value;
    else
        BASE_ASSERT(!"Argument pack is full");
    return *this;
}

Any& Arguments::GetReturnValue()
{
    BASE_ASSERT(m_returnValue != nullptr);
    return m_returnValue ? *m_returnValue : Scratch();
}

const Any& Arguments::GetReturnValue() const
{
    BASE_ASSERT(m_returnValue != nullptr);
    return m_returnValue ? *m_returnValue : Scratch();
}

void Arguments::SetReturnValue(const Any& value)
{
    // Assigning in place keeps references from GetReturnValue valid.
    if (m_returnValue)
        *m_returnValue = value;
    else
        m_returnValue = new Any(value);
}
} // namespace meta
