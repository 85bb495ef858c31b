#pragma once
// A growable pool of entries that are named by index for life: an in-use list in allocation order
// and a free list, both threaded through the entries' own index links, so taking and returning
// an entry are constant-time. Growth doubles the capacity and may move every entry, so nothing
// may hold a pointer or reference into a pool across an Allocate. Not thread-safe.

#include <cassert>
#include <cstdint>
#include <vector>

namespace Fractyl
{
/// Entry must have the int32 fields index, prev and next (-1 = none).
template <class Entry> class IndexPool
{
public:
    static constexpr std::int32_t kNone = -1;

    explicit IndexPool(std::int32_t capacity) { Grow(capacity); }
    IndexPool(const IndexPool&) = delete;
    IndexPool& operator=(const IndexPool&) = delete;

    /// A free entry, appended to the in-use list; the pool doubles when none is free.
    std::int32_t Allocate()
    {
        if (m_freeHead == kNone)
            Grow(Capacity() > 0 ? 2 * Capacity() : 1);

        const std::int32_t result = m_freeHead;
        Entry& entry = m_entries[result];
        m_freeHead = entry.next;
        if (m_freeHead != kNone)
            m_entries[m_freeHead].prev = kNone;
        m_inUse[static_cast<std::size_t>(result)] = true;

        entry.prev = m_tail;
        entry.next = kNone;
        if (m_tail != kNone)
            m_entries[m_tail].next = result;
        m_tail = result;
        if (m_head == kNone)
            m_head = result;
        ++m_count;
        return result;
    }

    Entry& operator[](std::int32_t index)
    {
        assert(index >= 0 && index < Capacity());
        return m_entries[static_cast<std::size_t>(index)];
    }
    const Entry& operator[](std::int32_t index) const
    {
        assert(index >= 0 && index < Capacity());
        return m_entries[static_cast<std::size_t>(index)];
    }
    bool Contains(std::int32_t index) const { return index >= 0 && index < Capacity(); }
    /// Whether the index names an entry on the in-use list.
    bool InUse(std::int32_t index) const
    {
        return Contains(index) && m_inUse[static_cast<std::size_t>(index)];
    }

    std::int32_t Head() const { return m_head; }
    std::int32_t Tail() const { return m_tail; }
    std::int32_t Count() const { return m_count; }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(m_entries.size()); }
    std::int32_t FreeHead() const { return m_freeHead; }

protected:
    /// Moves an entry in use to the front of the free list; its contents stay as they are.
    void Release(std::int32_t index)
    {
        Entry& entry = m_entries[index];
        if (entry.prev != kNone)
            m_entries[entry.prev].next = entry.next;
        else
            m_head = entry.next;
        if (entry.next != kNone)
            m_entries[entry.next].prev = entry.prev;
        else
            m_tail = entry.prev;

        entry.next = m_freeHead;
        entry.prev = kNone;
        if (m_freeHead != kNone)
            m_entries[m_freeHead].prev = index;
        m_freeHead = index;
        m_inUse[static_cast<std::size_t>(index)] = false;
        --m_count;
    }

private:
    /// New entries from the old capacity up, linked in order as the free list; the pool has none
    /// free when it grows.
    void Grow(std::int32_t capacity)
    {
        const std::int32_t first = Capacity();
        m_entries.resize(static_cast<std::size_t>(capacity));
        m_inUse.resize(static_cast<std::size_t>(capacity), false);
        for (std::int32_t j = first; j < capacity; ++j)
        {
            Entry& entry = m_entries[j];
            entry.index = j;
            entry.prev = j == first ? kNone : j - 1;
            entry.next = j + 1 < capacity ? j + 1 : kNone;
        }
        m_freeHead = first < capacity ? first : kNone;
    }

    std::vector<Entry> m_entries;
    std::vector<bool> m_inUse; ///< by index
    std::int32_t m_head = kNone;
    std::int32_t m_tail = kNone;
    std::int32_t m_count = 0;
    std::int32_t m_freeHead = kNone;
};
} // namespace Fractyl
