#pragma once
// One row of a sparse block matrix: 3x3 blocks by column, kept in column order in two flat
// arrays, so a product walks them front to back and a step that refills the same pattern
// allocates nothing. Belongs to one node; not thread-safe.

#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace Fractyl
{
class MatrixRow
{
public:
    /// The block of that column, inserted as zero when the row has none yet.
    glm::mat3& operator[](std::int32_t column)
    {
        const auto at = std::lower_bound(m_columns.begin(), m_columns.end(), column);
        const std::size_t k = static_cast<std::size_t>(at - m_columns.begin());
        if (at == m_columns.end() || *at != column)
        {
            m_columns.insert(at, column);
            m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(k), glm::mat3(0.0f));
        }
        return m_blocks[k];
    }
    /// The block of a column the row holds.
    const glm::mat3& at(std::int32_t column) const
    {
        const auto at = std::lower_bound(m_columns.begin(), m_columns.end(), column);
        assert(at != m_columns.end() && *at == column);
        return m_blocks[static_cast<std::size_t>(at - m_columns.begin())];
    }

    std::size_t size() const { return m_columns.size(); }
    bool empty() const { return m_columns.empty(); }
    /// No block at all; the room stays.
    void clear()
    {
        m_columns.clear();
        m_blocks.clear();
    }
    /// Every block zero, the columns kept.
    void ZeroBlocks() { std::fill(m_blocks.begin(), m_blocks.end(), glm::mat3(0.0f)); }
    /// The columns of source, each block scale times source's.
    void AssignScaled(const MatrixRow& source, float scale)
    {
        m_columns.assign(source.m_columns.begin(), source.m_columns.end());
        m_blocks.resize(source.m_blocks.size());
        for (std::size_t k = 0; k < m_blocks.size(); ++k)
            m_blocks[k] = scale * source.m_blocks[k];
    }

    std::span<const std::int32_t> Columns() const { return m_columns; }
    std::span<glm::mat3> Blocks() { return m_blocks; }
    std::span<const glm::mat3> Blocks() const { return m_blocks; }

private:
    std::vector<std::int32_t> m_columns; ///< ascending
    std::vector<glm::mat3> m_blocks;     ///< m_blocks[k] is the block of m_columns[k]
};
} // namespace Fractyl
