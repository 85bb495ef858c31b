#include "MemoryManager.h"

#include "AssertHandler.h"

#include <new>

namespace MemoryManager
{
namespace
{
std::size_t RoundUp(std::size_t size)
{
    return (size + StackAllocator::ALIGNMENT - 1) & ~(StackAllocator::ALIGNMENT - 1);
}
} // namespace

StackAllocator::StackAllocator(unsigned pageSize)
    : m_pageSize(RoundUp(pageSize == 0 ? DEFAULT_PAGE_SIZE : pageSize))
{
}

StackAllocator::~StackAllocator()
{
    Clear();
    for (Page& page : m_pages)
        ::operator delete(page.memory, std::align_val_t(ALIGNMENT));
}

std::byte* StackAllocator::NewPage(std::size_t size)
{
    return static_cast<std::byte*>(::operator new(size, std::align_val_t(ALIGNMENT)));
}

void* StackAllocator::Pop(unsigned size)
{
    // Even an empty block takes a slot, so no two blocks share an address.
    const std::size_t needed = RoundUp(size == 0 ? 1 : size);
    if (needed > m_pageSize)
    {
        m_largePages.push_back({NewPage(needed), needed});
        return m_largePages.back().memory;
    }

    // Move to the next page (kept from before a Clear, or new) when this one is full.
    if (m_pages.empty() || m_used + needed > m_pageSize)
    {
        if (!m_pages.empty())
            ++m_current;
        if (m_current == m_pages.size())
            m_pages.push_back({NewPage(m_pageSize), m_pageSize});
        m_used = 0;
    }
    std::byte* block = m_pages[m_current].memory + m_used;
    m_used += needed;
    return block;
}

void StackAllocator::Clear()
{
    for (Page& page : m_largePages)
        ::operator delete(page.memory, std::align_val_t(ALIGNMENT));
    m_largePages.clear();
    m_current = 0;
    m_used = 0;
}
} // namespace MemoryManager
