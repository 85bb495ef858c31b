/*
 * Serialises meshes, joints and clips into one growing byte vector and can write such bytes to
 * disk. EncodeModel and EncodeAnimations each fill a local ChunkWriter: a header first, then
 * Begin, a body call and End for each part. The value writers all end in Raw, so numbers are
 * stored in the host's byte order with no padding between them. Begin and End share a stack of
 * offsets, so their calls must pair up.
 */
#include "Tools/ModelWriter/ModelWriter.h"

#include <cstring>
#include <fstream>

namespace ModelWriter
{
namespace
{
// The array type admits exactly four characters and the terminator. Copying the bytes keeps their
// order in the file: "hsem" is written as h, s, e, m, which a little-endian host holds as
// 0x6D657368.
std::uint32_t Tag(const char (&tag)[5])
{
    std::uint32_t value = 0;
    std::memcpy(&value, tag, 4);
    return value;
}
} // namespace

void ChunkWriter::Header(const char (&tag)[5], std::int32_t size)
{
    ChunkHeader(Tag(tag), size);
}

void ChunkWriter::Begin(const char (&tag)[5])
{
    U32(Tag(tag));
    // Taken after the tag, so it marks the size field. An offset stays valid when the vector
    // reallocates, where a pointer would not.
    m_open.push_back(m_bytes.size());
    I32(0);
}

void ChunkWriter::End()
{
    // Needs a matching Begin. The last chunk opened closes first, so chunks can nest, and an outer
    // size includes the inner header.
    const std::size_t sizeAt = m_open.back();
    m_open.pop_back();
    // The 4 leaves out the size field itself: with the size at 12 and 36 bytes in total, the body
    // is 36 - 12 - 4 = 20 bytes.
    const auto size = static_cast<std::int32_t>(m_bytes.size() - sizeAt - 4);
    std::memcpy(m_bytes.data() + sizeAt, &size, sizeof(size));
}

void ChunkWriter::ChunkHeader(std::uint32_t tag, std::int32_t size)
{
    U32(tag);
    I32(size);
}

void ChunkWriter::U8(std::uint8_t value)
{
    Raw(&value, sizeof(value));
}

void ChunkWriter::I32(std::int32_t value)
{
    Raw(&value, sizeof(value));
}

void ChunkWriter::U32(std::uint32_t value)
{
    Raw(&value, sizeof(value));
}

void ChunkWriter::F32(float value)
{
    Raw(&value, sizeof(value));
}

void ChunkWriter::Vec3(const glm::vec3& value)
{
    F32(value.x);
    F32(value.y);
    F32(value.z);
}

// Members are written by name, so glm's storage order does not matter. glm's constructor takes w
// first: the identity (1, 0, 0, 0) is written as 0, 0, 0, 1.
void ChunkWriter::Quat(const glm::quat& value)
{
    F32(value.x);
    F32(value.y);
    F32(value.z);
    F32(value.w);
}

void ChunkWriter::Raw(const void* data, std::size_t bytes)
{
    const auto* begin = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), begin, begin + bytes);
}

void ChunkWriter::MeshBody(const Mesh& mesh)
{
    I32(mesh.skinned ? 1 : 0);
    I32(static_cast<std::int32_t>(mesh.indices.size()));
    for (std::uint32_t index : mesh.indices)
        U32(index);
    I32(static_cast<std::int32_t>(mesh.vertices.size()));
    for (const Vertex& vertex : mesh.vertices)
    {
        Vec3(vertex.position);
        Vec3(vertex.normal);
        F32(vertex.texCoord.x);
        F32(vertex.texCoord.y);
        // A plain vertex ends here at 32 bytes; a skinned one adds four weights and four index
        // bytes, making 52.
        if (!mesh.skinned)
            continue;
        for (int i = 0; i < 4; ++i)
            F32(vertex.boneWeights[i]);
        Raw(vertex.boneIndices.data(), vertex.boneIndices.size());
    }
}

void ChunkWriter::SkeletonBody(const std::vector<Joint>& joints, Variant variant)
{
    U32(static_cast<std::uint32_t>(joints.size()));
    for (const Joint& joint : joints)
    {
        // The length takes one byte, so a name may have at most 255 characters; no terminator
        // follows it.
        U8(static_cast<std::uint8_t>(joint.name.size()));
        Raw(joint.name.data(), joint.name.size());
        I32(joint.parent);
        // Fields the reader drops: 12 bytes, and 16 more in the "2mpd" variant.
        Vec3(glm::vec3(0.0f));
        if (variant == Variant::e_2mpd)
            Quat(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        Vec3(joint.translation);
        Quat(joint.rotation);
        if (variant == Variant::e_ayam)
            Vec3(joint.scale);
    }
}

void ChunkWriter::ClipBody(const Clip& clip, Variant variant)
{
    F32(clip.duration);
    // The count comes from the clip itself and is not compared with a skeleton; the caller must
    // supply one list per joint.
    I32(static_cast<std::int32_t>(clip.keys.size()));
    for (const std::vector<Key>& keys : clip.keys)
    {
        I32(static_cast<std::int32_t>(keys.size()));
        for (const Key& key : keys)
        {
            F32(key.time);
            Vec3(key.translation);
            Quat(key.rotation);
            if (variant == Variant::e_ayam)
                Vec3(key.scale);
        }
    }
}

std::vector<unsigned char> EncodeModel(const ModelFile& model)
{
    ChunkWriter writer;
    writer.Header(model.variant == Variant::e_2mpd ? "2mpd" : "ayam");
    // An absent part leaves out its chunk, while a present but empty one still writes a chunk with
    // zero counts.
    if (model.mesh)
    {
        writer.Begin("hsem");
        writer.MeshBody(*model.mesh);
        writer.End();
    }
    if (model.skeleton)
    {
        writer.Begin("leks");
        writer.SkeletonBody(*model.skeleton, model.variant);
        writer.End();
    }
    for (const Clip& clip : model.clips)
    {
        writer.Begin("mina");
        writer.ClipBody(clip, model.variant);
        writer.End();
    }
    return writer.Bytes();
}

std::vector<unsigned char> EncodeAnimations(const std::vector<Clip>& clips)
{
    ChunkWriter writer;
    writer.Header("ayam");
    for (const Clip& clip : clips)
    {
        writer.Begin("mina");
        writer.ClipBody(clip, Variant::e_ayam);
        writer.End();
    }
    return writer.Bytes();
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers both.
    return static_cast<bool>(file);
}
} // namespace ModelWriter
