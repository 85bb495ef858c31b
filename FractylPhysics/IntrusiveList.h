#pragma once
// Doubly linked list threaded through its members' own prev and next pointers; members are
// appended at the end and unlinked in constant time. Not thread-safe; the owner's rule applies.

#include <cstdint>

namespace Fractyl
{
template <class T> struct IntrusiveList
{
    T* first = nullptr;
    T* last = nullptr;
    std::int32_t count = 0;

    void PushBack(T* item)
    {
        item->prev = last;
        item->next = nullptr;
        if (last)
            last->next = item;
        else
            first = item;
        last = item;
        ++count;
    }

    /// The item must be a member of this list.
    void Remove(T* item)
    {
        if (item->prev)
            item->prev->next = item->next;
        else
            first = item->next;
        if (item->next)
            item->next->prev = item->prev;
        else
            last = item->prev;
        item->prev = item->next = nullptr;
        --count;
    }

    bool Empty() const { return first == nullptr; }
};
} // namespace Fractyl
