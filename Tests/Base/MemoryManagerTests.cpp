#include "Base/MemoryManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
using MemoryManager::StackAllocator;

struct Block
{
    std::uintptr_t begin;
    std::size_t size;
};

/// Checks alignment and that no two blocks share a byte; fills each block to catch bad sizes.
void ExpectAlignedAndDisjoint(std::vector<Block> blocks)
{
    for (const Block& b : blocks)
        EXPECT_EQ(b.begin % StackAllocator::kAlignment, 0u);
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].begin + std::max<std::size_t>(blocks[i - 1].size, 1), blocks[i].begin);
}

std::vector<Block> PopMany(StackAllocator& stack, const std::vector<unsigned>& sizes)
{
    std::vector<Block> blocks;
    for (unsigned size : sizes)
    {
        void* memory = stack.Pop(size);
        EXPECT_NE(memory, nullptr);
        std::memset(memory, 0xAB, size);
        blocks.push_back({reinterpret_cast<std::uintptr_t>(memory), size});
    }
    return blocks;
}

TEST(StackAllocator, BlocksAreAlignedAndNeverOverlap)
{
    StackAllocator stack(256);
    // Odd sizes, an empty block, a page exactly, blocks larger than a page, across many pages.
    std::vector<unsigned> sizes = {1, 0, 0, 15, 16, 17, 255, 256, 257, 1000, 3, 240, 16, 4096};
    for (unsigned i = 0; i < 100; ++i)
        sizes.push_back(i * 7 % 61);
    ExpectAlignedAndDisjoint(PopMany(stack, sizes));
}

TEST(StackAllocator, ClearReusesPagesAndFreesLargeBlocks)
{
    StackAllocator stack(StackAllocator::DEFAULT_PAGE_SIZE);
    const std::vector<unsigned> sizes = {100, StackAllocator::DEFAULT_PAGE_SIZE + 1, 40000, 40000, 8};
    const std::vector<Block> first = PopMany(stack, sizes);
    ExpectAlignedAndDisjoint(first);

    stack.Clear();
    const std::vector<Block> second = PopMany(stack, sizes);
    ExpectAlignedAndDisjoint(second);
    // The ordinary pages come back in the same order after a Clear.
    EXPECT_EQ(second[0].begin, first[0].begin);
    EXPECT_EQ(second[3].begin, first[3].begin);
}
} // namespace
