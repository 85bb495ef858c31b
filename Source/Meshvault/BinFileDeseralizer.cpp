/*
 * Walks a model file held in memory as a row of chunks, each an 8-byte header and a body.
 * ReadChunk sets the position and the bound that Read and Fits then work within, so until a header
 * is read no bytes count as left. The first failure stays recorded and turns later reads into
 * failures and later chunks into empty ones.
 */
#include "Meshvault/BinFileDeseralizer.h"

#include "Base/AssertHandler.h"
#include "Base/FileSystem.h"
#include "Base/Platform.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
const char* const kSourceName = "..\\Source\\Meshvault\\BinFileDeseralizer";
constexpr std::int64_t kChunkHeaderBytes = 8;
} // namespace

BinFileDeseralizer::BinFileDeseralizer(const std::string& path) : m_path(path)
{
    // A folder opens as a file on Linux and then reads nothing, so only regular files count.
    std::ifstream file(NormalizePath(path), std::ios::binary);
    if (file && FileExists(path))
    {
        m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        m_open = !file.bad();
    }
    ASSERT_AT(m_open, "false", kSourceName, 20);
}

BinFileDeseralizer::BinFileDeseralizer(std::string name, std::vector<unsigned char> bytes)
    : m_path(std::move(name)), m_bytes(std::move(bytes)), m_open(true)
{
}

void BinFileDeseralizer::ReadChunk(Chunk& chunk)
{
    chunk = Chunk();
    const auto fileSize = static_cast<std::int64_t>(m_bytes.size());
    // A failed reader gets the same result as the end of the file: tag 0 and an empty body, with
    // the position unmoved.
    if (HasFailed() || fileSize - m_position < kChunkHeaderBytes)
    {
        chunk.begin = chunk.end = m_position;
        m_chunkEnd = m_position;
        return;
    }

    std::memcpy(&chunk.tag, m_bytes.data() + m_position, sizeof(chunk.tag));
    std::memcpy(&chunk.size, m_bytes.data() + m_position + 4, sizeof(chunk.size));
    m_position += kChunkHeaderBytes;
    chunk.begin = m_position;
    chunk.end = chunk.begin + chunk.size;
    // In a 100-byte file, a header at 80 with size 50 gives begin 88 and end 138, but reads stop
    // at 100. A negative size leaves no bytes to read.
    m_chunkEnd = std::clamp(chunk.end, m_position, fileSize);
}

void BinFileDeseralizer::PeekChunk(Chunk& chunk)
{
    const std::int64_t start = m_position;
    ReadChunk(chunk);
    // Only the position goes back; m_chunkEnd stays at the peeked chunk's end until the next
    // ReadChunk.
    m_position = start;
}

// The position may land past the end of the file; the next ReadChunk then finds fewer than 8 bytes
// and returns tag 0.
void BinFileDeseralizer::SkipChunk(const Chunk& chunk)
{
    // A negative size must not send the reader back over chunks it has read.
    m_position = std::max(chunk.end, chunk.begin);
}

bool BinFileDeseralizer::Read(void* data, std::size_t bytes)
{
    if (HasFailed())
        return false;
    if (static_cast<std::uint64_t>(BytesLeft()) < bytes)
        return Fail("the body of a chunk is cut short");
    // An empty array has no storage to copy into.
    if (bytes == 0)
        return true;
    std::memcpy(data, m_bytes.data() + m_position, bytes);
    m_position += static_cast<std::int64_t>(bytes);
    return true;
}

bool BinFileDeseralizer::Fits(std::int64_t count, std::size_t recordBytes, const char* what)
{
    if (HasFailed())
        return false;
    // Counts come from the file; the test is made so that no product can overflow.
    const std::int64_t left = BytesLeft();
    // With 100 bytes left and 32-byte records, 100 / 32 gives 3, so a count of 4 fails.
    if (count < 0 || (recordBytes != 0 && count > left / static_cast<std::int64_t>(recordBytes)))
        return Fail(std::to_string(count) + " " + what + " do not fit in the " + std::to_string(left) +
                    " bytes left of the chunk");
    return true;
}

std::int64_t BinFileDeseralizer::BytesLeft() const
{
    return std::max<std::int64_t>(0, m_chunkEnd - m_position);
}

bool BinFileDeseralizer::Fail(const std::string& reason)
{
    // HasFailed tests this text, so the reason is also the failed state.
    if (m_problem.empty())
        m_problem = reason;
    return false;
}
