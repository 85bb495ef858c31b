#pragma once
// Memory helpers: the page pool behind components and entities, and the stack allocator behind
// behaviour-tree nodes and blackboard scratch memory.

#include "Base/BaseAPI.h"
#include "Base/ComponentPool.h"

#include <cstddef>
#include <vector>

namespace MemoryManager
{
/// Hands out blocks from pages and takes them all back at once. Not thread-safe.
class BASE_API StackAllocator
{
public:
    static constexpr unsigned DEFAULT_PAGE_SIZE = 64 * 1024;
    static constexpr std::size_t kAlignment = 16;

    explicit StackAllocator(unsigned pageSize = DEFAULT_PAGE_SIZE);
    ~StackAllocator();
    StackAllocator(const StackAllocator&) = delete;
    StackAllocator& operator=(const StackAllocator&) = delete;

    /// A 16-byte aligned block of size bytes, valid until Clear or destruction. A block larger
    /// than a page gets a page of its own.
    void* Pop(unsigned size);
    /// Takes every block back. Ordinary pages are kept for reuse, so a steady load allocates
    /// nothing after its first round; pages of oversized blocks are freed.
    void Clear();

private:
    struct Page
    {
        std::byte* memory;
        std::size_t size;
    };

    std::byte* NewPage(std::size_t size);

    std::vector<Page> m_pages;      ///< ordinary pages of m_pageSize bytes
    std::vector<Page> m_largePages; ///< one page per block larger than a page
    std::size_t m_pageSize;
    std::size_t m_used = 0;    ///< bytes taken from the current page
    std::size_t m_current = 0; ///< index of the page blocks are carved from
};
} // namespace MemoryManager
