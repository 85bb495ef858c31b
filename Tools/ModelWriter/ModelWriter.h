#pragma once
// Writing the binary model format: models (mesh, skeleton, clips) and separate animation files,
// in either variant, from plain descriptions. Made for placeholder content and for tests; the
// chunk writer also builds files that are broken on purpose.

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ModelWriter
{
/// The two header variants: "2mpd" stores 16 spare bytes in each joint and keys without scale;
/// "ayam" stores scale in joints and keys.
enum class Variant
{
    e_2mpd,
    e_ayam,
};

struct Vertex
{
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    glm::vec2 texCoord{0.0f};
    /// Written for skinned meshes only.
    glm::vec4 boneWeights{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<std::uint8_t, 4> boneIndices{};
};

struct Mesh
{
    bool skinned = false;
    /// Three per triangle.
    std::vector<std::uint32_t> indices;
    std::vector<Vertex> vertices;
};

/// A joint as the file stores it: its parent and the transform of its offset matrix.
struct Joint
{
    std::string name;
    /// -1 for a root; otherwise an earlier joint.
    int parent = -1;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

/// One key of a joint's local pose; the "2mpd" variant drops the scale.
struct Key
{
    float time = 0.0f;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct Clip
{
    float duration = 1.0f;
    /// One key list per joint, in joint order, each sorted by time.
    std::vector<std::vector<Key>> keys;
};

struct ModelFile
{
    Variant variant = Variant::e_ayam;
    std::optional<Mesh> mesh;
    std::optional<std::vector<Joint>> skeleton;
    std::vector<Clip> clips;
};

/// Bytes of a file built chunk by chunk, little-endian. Begin and End write a chunk whose size is
/// that of what was written between them; the other writers put down exactly what they are given.
class ChunkWriter
{
public:
    /// A header chunk: the tag and a size that readers do not look at.
    void Header(const char (&tag)[5], std::int32_t size = 0);
    /// Opens a chunk; its size is filled in by End.
    void Begin(const char (&tag)[5]);
    void End();
    /// A chunk header with a size of the caller's choosing, then nothing.
    void ChunkHeader(std::uint32_t tag, std::int32_t size);

    void U8(std::uint8_t value);
    void I32(std::int32_t value);
    void U32(std::uint32_t value);
    void F32(float value);
    void Vec3(const glm::vec3& value);
    /// x, y, z, w.
    void Quat(const glm::quat& value);
    void Raw(const void* data, std::size_t bytes);

    /// The body of a mesh, skeleton or clip chunk, without its chunk header.
    void MeshBody(const Mesh& mesh);
    void SkeletonBody(const std::vector<Joint>& joints, Variant variant);
    void ClipBody(const Clip& clip, Variant variant);

    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
    /// Where the size of each open chunk goes.
    std::vector<std::size_t> m_open;
};

/// A model file: the header, then the mesh, the skeleton and the clips, each in its own chunk.
std::vector<unsigned char> EncodeModel(const ModelFile& model);
/// An animation file of clips, always in the "ayam" variant, as separate animation files are read.
std::vector<unsigned char> EncodeAnimations(const std::vector<Clip>& clips);
/// Writes the bytes to the path; false when the file cannot be written.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
} // namespace ModelWriter
