/*
 * Builds a renderable model from a chunked binary file and uploads its mesh. Load takes the
 * parsing variant from the header tag, lets ReadChunks fill the mesh and the animation set, then
 * has CheckMeshAgainstSkeleton compare the two. Initialize needs that finished mesh: it fills the
 * vertex and index buffers and describes the records to the vertex array. LoadAnimation can add
 * clips from further files once a skeleton is present. Parsing code leaves its failure in the
 * reader, and Load or LoadAnimation turns it into a report.
 */
#include "Meshvault/Model.h"

#include "Base/AssertHandler.h"
#include "Graphics/VAO.h"
#include "Graphics/VBO.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/BinFileDeseralizer.h"
#include "Meshvault/ModelMesh.h"
#include "Meshvault/Skeleton.h"

#include <vector>

namespace
{
const char* const kSourceName = "..\\Source\\Meshvault\\Model";
// The values of OpenGL's GL_TRIANGLES, GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER and
// GL_STATIC_DRAW, handed to the Graphics wrappers as plain numbers.
constexpr unsigned kTriangles = 4;
constexpr unsigned kArrayBuffer = 0x8892;
constexpr unsigned kElementArrayBuffer = 0x8893;
constexpr int kStaticDraw = 0x88E4;

/// How the vertex records feed the shader's attributes 0 to 5; offsets in floats, -1 where the
/// static layout has no such attribute.
struct AttributeRow
{
    int index;
    int components;
    int skinnedOffset;
    int staticOffset;
    /// Read as integers: the four bone-index bytes.
    bool integer;
};
// The four index bytes fill the room of one float, so the skinned tangent sits at 12 + 1 = 13,
// which is byte 52. The static record has no weights or indices, and its tangent follows the
// texture coordinates at 6 + 2 = 8, byte 32. A changed vertex struct needs a matching change here.
constexpr AttributeRow kAttributes[] = {
    {0, 3, 0, 0, false},  // position
    {1, 3, 3, 3, false},  // normal
    {2, 2, 6, 6, false},  // texture coordinates
    {3, 3, 13, 8, false}, // tangent
    {4, 4, 8, -1, false}, // bone weights
    {5, 4, 12, -1, true}, // bone indices
};

void Report(const BinFileDeseralizer& file, const std::string& what)
{
    Base::ReportProblem(file.GetPath() + ": " + what);
}

Model* Reject(const BinFileDeseralizer& file, const std::string& reason)
{
    Report(file, reason + "; the model is not loaded");
    return nullptr;
}

// The lowest byte is the first character: 0x64706D32 becomes "2mpd". Bytes outside printable ASCII
// turn into '?', so a damaged tag cannot garble the report.
std::string TagText(std::uint32_t tag)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
    {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        text[i] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    return "\"" + text + "\"";
}

/// Reads the next chunk header of a file's chunk loop; false at the end of the chunks.
bool NextChunk(BinFileDeseralizer& file, BinFileDeseralizer::Chunk& chunk)
{
    file.PeekChunk(chunk);
    if (chunk.tag == 0)
        return false;
    file.ReadChunk(chunk);
    // This failure ends the caller's loop just as the regular end does, so callers must ask
    // HasFailed afterwards to tell the two apart.
    if (chunk.size < 0)
        return file.Fail("the chunk " + TagText(chunk.tag) + " has the negative size " +
                         std::to_string(chunk.size));
    return true;
}
} // namespace

Model::Model() : RenderableObject(true) {}

// Defined here because the unique_ptr members need the complete types to delete them, and the
// header only declares those types.
Model::~Model() = default;

int Model::TotalAnimations() const
{
    return m_animationDataSet ? m_animationDataSet->TotalAnimations() : 0;
}

Model* Model::LoadFile(std::string path)
{
    BinFileDeseralizer file(path);
    return Load(file);
}

Model* Model::Load(BinFileDeseralizer& file)
{
    if (!file.IsOpen())
        return Reject(file, "cannot be opened");
    BinFileDeseralizer::Chunk header;
    file.ReadChunk(header);
    if (header.tag != ChunkTag::kFirstVariant && header.tag != ChunkTag::kSecondVariant)
        return Reject(file, "the header " + TagText(header.tag) + " is neither \"2mpd\" nor \"ayam\"");

    // The header's size is not read: the first chunk follows its 8 bytes.
    auto model = std::make_unique<Model>();
    int droppedClips = 0;
    // The comparison waits until all chunks are read, because mesh and skeleton may come in either
    // order. Until the release below, the unique_ptr destroys a model that is rejected.
    if (!model->ReadChunks(file, header.tag == ChunkTag::kFirstVariant, droppedClips) ||
        !model->CheckMeshAgainstSkeleton(file))
        return Reject(file, file.GetProblem());
    if (droppedClips > 0)
        Report(file, std::to_string(droppedClips) + " clip(s) before any skeleton dropped");
    // Ownership passes to the caller as a raw pointer.
    return model.release();
}

bool Model::ReadChunks(BinFileDeseralizer& file, bool variant, int& droppedClips)
{
    BinFileDeseralizer::Chunk chunk;
    while (NextChunk(file, chunk))
    {
        // A known chunk's body is parsed field by field and the next chunk starts where it ends.
        if (chunk.tag == ChunkTag::kMesh)
        {
            // A later mesh chunk replaces an earlier one.
            m_mesh = std::make_unique<ModelMesh>();
            if (!m_mesh->Read(file, variant))
                return false;
            m_mesh->Initialize();
        }
        else if (chunk.tag == ChunkTag::kSkeleton)
        {
            auto skeleton = std::make_unique<Skeleton>();
            if (!skeleton->Read(file, variant))
                return false;
            skeleton->Initialize();
            m_skinned = 1;
            // The set takes over the skeleton, which is already linked by Initialize. From here on
            // clips have something to join.
            m_animationDataSet = std::make_unique<AnimationDataSet>(skeleton.release());
        }
        else if (chunk.tag == ChunkTag::kClip)
        {
            auto clip = std::make_unique<AnimationData>();
            if (!clip->Read(file, variant))
                return false;
            // A clip has no skeleton to join before one was read.
            if (m_animationDataSet)
                m_animationDataSet->AddAnimationData(clip.release(), std::string());
            else
                ++droppedClips;
        }
        else
            file.SkipChunk(chunk);
    }
    // The loop also ends when a chunk header is malformed; only the reader's state shows that.
    return !file.HasFailed();
}

bool Model::CheckMeshAgainstSkeleton(BinFileDeseralizer& file) const
{
    // Initialize takes the stride from the mesh but the attribute offsets from the model's skinned
    // flag, so a mismatch would have the shader read wrong fields. A file without a mesh passes,
    // since there is nothing to upload.
    if (!m_mesh || m_mesh->IsSkinned() == IsSkinned())
        return true;
    return file.Fail(IsSkinned() ? "a static mesh comes with a skeleton"
                                 : "a skinned mesh comes without a skeleton");
}

void Model::LoadAnimation(std::string path)
{
    BinFileDeseralizer file(path);
    LoadAnimation(file);
}

void Model::LoadAnimation(BinFileDeseralizer& file)
{
    if (!file.IsOpen())
        return Report(file, "cannot be opened; no clips added");
    if (!m_animationDataSet)
        return Report(file, "the model has no skeleton; no clips added");

    // The header is not examined, and clips are always read with scale.
    BinFileDeseralizer::Chunk chunk;
    // Read only to move past it to the first chunk.
    file.ReadChunk(chunk);
    // Clips are collected here first and join the model after the whole file has been read, so a
    // file that breaks at its third clip does not leave the first two behind.
    std::vector<std::unique_ptr<AnimationData>> clips;
    while (NextChunk(file, chunk))
    {
        if (chunk.tag != ChunkTag::kClip)
        {
            file.SkipChunk(chunk);
            continue;
        }
        clips.push_back(std::make_unique<AnimationData>());
        if (!clips.back()->Read(file, false))
            break;
    }
    if (file.HasFailed())
        return Report(file, file.GetProblem() + "; no clips added");

    for (std::unique_ptr<AnimationData>& anim : clips)
    {
        // Key lists are matched to joints by position, so a clip made for another skeleton would
        // move the wrong joints.
        ASSERT_AT(
            anim->GetBonePoseSets()->size() == this->m_animationDataSet->GetSkeleton().GetNumberOfJoints(),
            "anim->GetBonePoseSets()->size() == this->m_animationDataSet->GetSkeleton().GetNumberOfJoints()",
            kSourceName, 177);
        m_animationDataSet->AddAnimationData(anim.release(), file.GetPath());
    }
}

void Model::Initialize()
{
    // The layout follows the skeleton; the loader made sure that the mesh's records agree.
    if (!m_mesh || m_vao || m_mesh->IsSkinned() != IsSkinned())
        return;
    const unsigned stride = m_mesh->GetVertexStride();
    const auto* vertices = static_cast<const unsigned char*>(m_mesh->GetVertexData());

    m_vao = new VAO();
    m_vbo = new VBO();
    m_ebo = new VBO();
    m_vao->Create(static_cast<unsigned>(m_mesh->indexCount), kTriangles);
    m_vbo->Create(kArrayBuffer);
    m_ebo->Create(kElementArrayBuffer);
    // Sizes are in bytes: 6 indices make 24, and below, 100 static vertices of 44 bytes make 4400.
    m_ebo->SendDataToBuffer(kStaticDraw, m_mesh->indices.data(),
                            static_cast<unsigned>(m_mesh->indexCount) * sizeof(std::uint32_t));
    m_vbo->SendDataToBuffer(kStaticDraw, vertices, static_cast<unsigned>(m_mesh->vertexCount) * stride);
    DescribeAttributes(IsSkinned());
    m_vao->AddVBO(m_vbo);
    m_vao->AddVBO(m_ebo);
    m_vao->Complete();
    CreateBoundingSphere(vertices, stride, static_cast<unsigned>(m_mesh->vertexCount));
}

void Model::DescribeAttributes(bool skinned)
{
    // The table counts in floats, so the stride must too: 64 / 4 = 16 for skinned records, 44 / 4
    // = 11 for static ones.
    const int strideFloats = static_cast<int>(m_mesh->GetVertexStride() / sizeof(float));
    for (const AttributeRow& row : kAttributes)
    {
        const int offset = skinned ? row.skinnedOffset : row.staticOffset;
        if (offset < 0)
            continue;
        if (row.integer)
            m_vbo->EnableIAttribute(row.index, row.components, strideFloats, offset);
        else
            m_vbo->EnableAttribute(row.index, row.components, strideFloats, offset);
    }
}
