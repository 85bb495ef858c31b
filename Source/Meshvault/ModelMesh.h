#pragma once

#include "Meshvault/BinAsset.h"

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

/// A skinned vertex as it is kept and uploaded: the file's 52 bytes, then the computed tangent.
struct SkinnedVertex
{
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoord;
    glm::vec4 boneWeights;
    std::uint8_t boneIndices[4];
    glm::vec3 tangent;
};

/// A static vertex as it is kept and uploaded: the file's 32 bytes, then the computed tangent.
struct StaticVertex
{
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoord;
    glm::vec3 tangent;
};

static_assert(sizeof(SkinnedVertex) == 64 && sizeof(StaticVertex) == 44, "the upload's strides");
static_assert(offsetof(SkinnedVertex, boneIndices) == 48 && offsetof(SkinnedVertex, tangent) == 52);
static_assert(offsetof(StaticVertex, tangent) == 32);

// One triangle-list mesh read from a "hsem" chunk, in the static or the skinned vertex layout.
// Built once while its model loads and read only afterwards, from any thread.
class MESHVAULT_API ModelMesh : public BinAsset
{
public:
    /// The bytes a vertex takes in the file.
    static constexpr std::size_t kSkinnedFileRecord = 52;
    static constexpr std::size_t kStaticFileRecord = 32;

    /// Reads the mesh and computes its tangents. Fails on a mesh type other than 0 and 1, an
    /// index count that is no multiple of 3 and an index not below the vertex count.
    bool Read(BinFileDeseralizer& file, bool variant) override;

    bool IsSkinned() const { return meshType == 1; }
    /// The records of the mesh's layout, vertexCount of them, GetVertexStride() bytes apart.
    const void* GetVertexData() const;
    unsigned GetVertexStride() const;
    const std::vector<SkinnedVertex>& GetSkinnedVertices() const { return m_skinnedVertices; }
    const std::vector<StaticVertex>& GetStaticVertices() const { return m_staticVertices; }

    /// 0 static, 1 skinned.
    int meshType = 0;
    /// Three vertex numbers per triangle.
    std::vector<std::uint32_t> indices;
    int indexCount = 0;
    int vertexCount = 0;
    int triangleCount = 0;

private:
    bool ReadIndices(BinFileDeseralizer& file);
    bool ReadVertices(BinFileDeseralizer& file);

    /// The vertices of a skinned mesh; empty for a static one.
    std::vector<SkinnedVertex> m_skinnedVertices;
    /// The vertices of a static mesh; empty for a skinned one.
    std::vector<StaticVertex> m_staticVertices;
};
