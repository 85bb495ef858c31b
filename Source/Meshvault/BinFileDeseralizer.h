#pragma once

#include "Meshvault/MeshvaultAPI.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

/// A chunk tag from its four bytes in file order: the file stores "hsem" for a mesh.
constexpr std::uint32_t MakeChunkTag(const char (&bytes)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

namespace ChunkTag
{
/// Header of the first variant: 16 spare bytes in each joint, keys without scale.
constexpr std::uint32_t kFirstVariant = MakeChunkTag("2mpd");
/// Header of the second variant: joints and keys with scale.
constexpr std::uint32_t kSecondVariant = MakeChunkTag("ayam");
constexpr std::uint32_t kMesh = MakeChunkTag("hsem");
constexpr std::uint32_t kSkeleton = MakeChunkTag("leks");
constexpr std::uint32_t kClip = MakeChunkTag("mina");
} // namespace ChunkTag

// Reads one binary model or animation file chunk by chunk. The whole file is read at opening;
// every read of a body stays inside its chunk and inside the file, and a read that does not fit
// fails the reader, which then reads nothing more and keeps the first reason. One thread at a time.
class MESHVAULT_API BinFileDeseralizer
{
public:
    /// A chunk header: tag and body size, and the file positions of the body's first byte and
    /// of the first byte after it.
    struct Chunk
    {
        std::uint32_t tag = 0;
        std::int32_t size = 0;
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };

    /// Opens and reads the file; a file that cannot be read raises the reader's assertion and
    /// leaves the reader empty.
    explicit BinFileDeseralizer(const std::string& path);
    /// A reader over bytes held in memory, named as a file for reports.
    BinFileDeseralizer(std::string name, std::vector<unsigned char> bytes);

    bool IsOpen() const { return m_open; }
    const std::string& GetPath() const { return m_path; }

    /// Reads tag and size; the tag is 0 when fewer than 8 bytes are left. Reads of the body are
    /// bounded by the chunk's end from then on.
    void ReadChunk(Chunk& chunk);
    /// ReadChunk, then back to where the chunk header starts.
    void PeekChunk(Chunk& chunk);
    /// Moves to the chunk's end, never back before its body.
    void SkipChunk(const Chunk& chunk);

    /// Copies bytes from the current chunk's body; false (and the reader failed) when fewer
    /// bytes are left in it.
    bool Read(void* data, std::size_t bytes);
    template <class T> bool Read(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Read(&value, sizeof(T));
    }
    /// Whether count records of recordBytes each fit in what is left of the chunk; when not, the
    /// reader fails with a reason naming the records. Call before sizing anything by a count.
    bool Fits(std::int64_t count, std::size_t recordBytes, const char* what);
    /// Bytes left in the current chunk's body that the file really holds.
    std::int64_t BytesLeft() const;

    /// Fails the reader with a reason; the first reason is kept. Returns false.
    bool Fail(const std::string& reason);
    bool HasFailed() const { return !m_problem.empty(); }
    const std::string& GetProblem() const { return m_problem; }

private:
    std::string m_path;
    std::vector<unsigned char> m_bytes;
    std::int64_t m_position = 0;
    /// End of the chunk being read, never beyond the file.
    std::int64_t m_chunkEnd = 0;
    bool m_open = false;
    std::string m_problem;
};
