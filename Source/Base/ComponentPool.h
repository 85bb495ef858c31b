#pragma once

#include "Base/AssertHandler.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

// Pages of slots for one class: each slot is a used-flag byte in front of one object, free objects
// form a list reused last in, first out, and pages go back to the heap only when the pool dies.
// Takes no lock: a pool is never used on two threads at the same time.
template <class T> class ComponentPool
{
public:
    /// Replaces the page allocation in tests; it must hand out memory that the aligned
    /// ::operator delete frees, or null.
    using PageAllocator = void* (*)(std::size_t size, std::size_t alignment);
    static inline PageAllocator s_pageAllocator = nullptr;

    constexpr ComponentPool();
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    /// Every later page holds one object (the pools of the singleton types).
    void SetOneObjectPerPage();
    /// Adds one page and puts all its slots on the free list.
    void AllocatePage();
    /// Storage of one free object, adding a page first when none is free.
    void* Allocate();
    /// Returns the storage of a destroyed object: flag and bytes zeroed, then pushed on the free list.
    void Free(T* object);

    /// Allocate, construct in place and mark the slot used.
    template <class... Args> T* Construct(Args&&... args);
    /// Sets bit 0 of the used flag in front of an object handed out by this pool.
    void MarkUsed(T* object) const;

    std::size_t GetObjectsPerPage() const { return m_objectsPerPage; }
    std::size_t GetPageSize() const { return m_pageSize; }
    /// Distance in bytes from one object of a page to the next.
    std::size_t GetSlotStride() const { return m_flagSize + 2 * m_guardSize + m_objectSize + m_slotGap; }
    std::size_t GetPageCount() const;

private:
    static constexpr std::size_t kLinkSize = sizeof(void*);

    static constexpr std::size_t RoundUp(std::size_t value, std::size_t alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
    }
    static void* ReadLink(const void* at)
    {
        void* link;
        std::memcpy(&link, at, sizeof link);
        return link;
    }
    static void WriteLink(void* at, void* link) { std::memcpy(at, &link, sizeof link); }
    constexpr std::size_t ComputePageSize() const;

    std::size_t m_alignment; ///< of every object in a page; the two gaps follow from it
    std::size_t m_objectsPerPage;
    std::size_t m_guardSize; ///< free bytes between a flag and its object and after the object
    std::size_t m_flagSize;
    std::size_t m_objectSize;
    std::size_t m_pageSize;
    std::size_t m_firstGap; ///< between a page's link word and its first flag
    std::size_t m_slotGap;  ///< between the end of one slot and the next flag
    void* m_pageList;       ///< newest page; each page's first word links to the one before
    void* m_freeList;       ///< first free object; each free object's first word links on
};

template <class T>
constexpr ComponentPool<T>::ComponentPool()
    : m_alignment(std::max(alignof(T), alignof(void*))), m_objectsPerPage(1024), m_guardSize(0),
      m_flagSize(1), m_objectSize(sizeof(T)), m_pageSize(0), m_firstGap(0), m_slotGap(0), m_pageList(nullptr),
      m_freeList(nullptr)
{
    static_assert(sizeof(T) >= sizeof(void*), "a free object holds the free-list link in its first word");

    // Gaps that put every object on an aligned address.
    const std::size_t head = kLinkSize + m_flagSize + m_guardSize;
    m_firstGap = RoundUp(head, m_alignment) - head;
    const std::size_t slot = m_flagSize + 2 * m_guardSize + m_objectSize;
    m_slotGap = RoundUp(slot, m_alignment) - slot;
    m_pageSize = ComputePageSize();
}

template <class T> ComponentPool<T>::~ComponentPool()
{
    // Objects still in use are not destroyed: only their storage goes.
    while (m_pageList)
    {
        void* page = m_pageList;
        m_pageList = ReadLink(page);
        ::operator delete(page, std::align_val_t(m_alignment));
    }
    m_freeList = nullptr;
}

template <class T> constexpr std::size_t ComponentPool<T>::ComputePageSize() const
{
    return kLinkSize + m_firstGap + m_objectsPerPage * (m_flagSize + 2 * m_guardSize + m_objectSize) +
           (m_objectsPerPage - 1) * m_slotGap;
}

template <class T> void ComponentPool<T>::SetOneObjectPerPage()
{
    ASSERT_AT(m_pageList == nullptr, "m_pageList == 0", "source\\base\\MemoryManager", 173);
    m_objectsPerPage = 1;
    m_pageSize = ComputePageSize();
}

template <class T> void ComponentPool<T>::AllocatePage()
{
    void* page = s_pageAllocator ? s_pageAllocator(m_pageSize, m_alignment)
                                 : ::operator new(m_pageSize, std::align_val_t(m_alignment), std::nothrow);
    if (!page)
    {
        // Without a page there is no storage to hand out; going on would write through null.
        ASSERT_AT(page, "p", "source\\base\\MemoryManager", 474);
        Base::ReportProblem("Out of memory: a pool page of " + std::to_string(m_pageSize) +
                            " bytes could not be allocated; stopping.");
        std::abort();
    }

    WriteLink(page, m_pageList);
    m_pageList = page;

    // Thread the slots in address order, so the highest object is handed out first.
    auto* at = static_cast<unsigned char*>(page) + kLinkSize + m_firstGap;
    for (std::size_t i = 0; i < m_objectsPerPage; ++i)
    {
        *at = 0;
        unsigned char* object = at + m_flagSize + m_guardSize;
        WriteLink(object, m_freeList);
        m_freeList = object;
        at = object + m_objectSize + m_guardSize + m_slotGap;
    }
}

template <class T> void* ComponentPool<T>::Allocate()
{
    if (!m_freeList)
        AllocatePage();
    void* object = m_freeList;
    m_freeList = ReadLink(object);
    return object;
}

template <class T> void ComponentPool<T>::Free(T* object)
{
    auto* bytes = reinterpret_cast<unsigned char*>(object);
    *(bytes - m_guardSize - m_flagSize) = 0;
    std::memset(bytes, 0, m_objectSize);
    WriteLink(bytes, m_freeList);
    m_freeList = bytes;
}

template <class T> template <class... Args> T* ComponentPool<T>::Construct(Args&&... args)
{
    T* object = ::new (Allocate()) T(std::forward<Args>(args)...);
    MarkUsed(object);
    return object;
}

template <class T> void ComponentPool<T>::MarkUsed(T* object) const
{
    *(reinterpret_cast<unsigned char*>(object) - m_guardSize - m_flagSize) |= 1;
}

template <class T> std::size_t ComponentPool<T>::GetPageCount() const
{
    std::size_t count = 0;
    for (const void* page = m_pageList; page; page = ReadLink(page))
        ++count;
    return count;
}
