#pragma once
// Blocks of one size carved from chunks that are kept until the pool goes, so objects that come
// and go every few steps (contacts) cost no heap call and lie close together. Not thread-safe:
// one thread at a time, by the owner's rule.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace Fractyl
{
class BlockPool
{
public:
    BlockPool(std::size_t blockSize, std::size_t blocksPerChunk)
        : m_blockSize(Rounded(blockSize)), m_blocksPerChunk(blocksPerChunk)
    {
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// A block of the pool's size, from the free list or a new chunk.
    void* Allocate()
    {
        if (!m_free)
            AddChunk();
        FreeBlock* block = m_free;
        m_free = block->next;
        return block;
    }
    /// Back to the free list; the block must come from this pool.
    void Free(void* block) { m_free = new (block) FreeBlock{m_free}; }
    /// Whether the block lies in one of the pool's chunks.
    bool Owns(const void* block) const
    {
        const auto* byte = static_cast<const std::byte*>(block);
        for (const auto& chunk : m_chunks)
            if (byte >= chunk.get() && byte < chunk.get() + m_blockSize * m_blocksPerChunk)
                return true;
        return false;
    }
    std::size_t BlockSize() const { return m_blockSize; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    static std::size_t Rounded(std::size_t size)
    {
        const std::size_t align = alignof(std::max_align_t);
        const std::size_t atLeast = size < sizeof(FreeBlock) ? sizeof(FreeBlock) : size;
        return (atLeast + align - 1) / align * align;
    }

    void AddChunk()
    {
        // Blocks are threaded so that the first one is handed out first.
        m_chunks.push_back(std::make_unique<std::byte[]>(m_blockSize * m_blocksPerChunk));
        std::byte* chunk = m_chunks.back().get();
        for (std::size_t i = m_blocksPerChunk; i-- > 0;)
            Free(chunk + i * m_blockSize);
    }

    std::size_t m_blockSize;
    std::size_t m_blocksPerChunk;
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    FreeBlock* m_free = nullptr;
};
} // namespace Fractyl
