#include "Base/MemoryManager.h"

#include "Base/AssertHandler.h"

#include <new>
#include <string>

namespace MemoryManager
{
namespace
{
std::size_t RoundUp(std::size_t size)
{
    return (size + StackAllocator::kAlignment - 1) & ~(StackAllocator::kAlignment - 1);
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
        ::operator delete(page.memory, std::align_val_t(kAlignment));
}

std::byte* StackAllocator::NewPage(std::size_t size)
{
    // No exception leaves Base: a failed allocation is reported and Pop gives null.
    auto* memory = static_cast<std::byte*>(::operator new(size, std::align_val_t(kAlignment), std::nothrow));
    if (!memory)
        Base::ReportProblem("StackAllocator: out of memory for a page of " + std::to_string(size) + " bytes");
    return memory;
}

void* StackAllocator::Pop(unsigned size)
{
    // Even an empty block takes a slot, so no two blocks share an address.
    const std::size_t needed = RoundUp(size == 0 ? 1 : size);
    if (needed > m_pageSize)
    {
        std::byte* memory = NewPage(needed);
        if (memory)
            m_largePages.push_back({memory, needed});
        return memory;
    }

    // Move to the next page (kept from before a Clear, or new) when this one is full.
    if (m_pages.empty() || m_used + needed > m_pageSize)
    {
        if (!m_pages.empty())
            ++m_current;
        if (m_current == m_pages.size())
        {
            std::byte* memory = NewPage(m_pageSize);
            if (!memory)
            {
                // Stay on the full page; a later Pop tries again.
                m_current -= m_current > 0 ? 1 : 0;
                m_used = m_pageSize;
                return nullptr;
            }
            m_pages.push_back({memory, m_pageSize});
        }
        m_used = 0;
    }
    std::byte* block = m_pages[m_current].memory + m_used;
    m_used += needed;
    return block;
}

void StackAllocator::Clear()
{
    for (Page& page : m_largePages)
        ::operator delete(page.memory, std::align_val_t(kAlignment));
    m_largePages.clear();
    m_current = 0;
    m_used = 0;
}
} // namespace MemoryManager
