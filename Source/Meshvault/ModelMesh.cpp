/*
 * Parses one triangle mesh and completes its vertices with computed tangents. The fields must be
 * read in file order: mesh type, index count and indices, then vertex count and vertices. The type
 * comes first because it selects which of the two vertex vectors is filled, and the accessors
 * follow the same choice later. Indices are checked against the vertex count before the tangent
 * pass, which uses them unchecked.
 */
#include "Meshvault/ModelMesh.h"

#include "Meshvault/BinFileDeseralizer.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

namespace
{
/// Reads each vertex's stored bytes into the front of its record; the tangent stays zero.
template <class Vertex>
bool ReadRecords(BinFileDeseralizer& file, std::vector<Vertex>& vertices, int count, std::size_t fileRecord)
{
    // Checked before the allocation, so a damaged count does not size the vector.
    if (!file.Fits(count, fileRecord, "vertices"))
        return false;
    vertices.assign(static_cast<std::size_t>(count), Vertex{});
    for (Vertex& vertex : vertices)
    {
        // The raw copy works because each struct begins with the file's fields in the same order
        // and packing; reordering them would scramble the data.
        if (!file.Read(&vertex, fileRecord))
            return false;
    }
    return true;
}

/// Each triangle's tangent from its positions and texture coordinates, summed per vertex and
/// normalised; a vertex that no triangle gives a direction points along +z.
template <class Vertex>
void ComputeTangents(std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices)
{
    // Adding 2 to i, instead of subtracting it from the unsigned size, keeps an empty list from
    // wrapping around.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        const glm::vec3 edge1 = b.position - a.position;
        const glm::vec3 edge2 = c.position - a.position;
        const float du1 = b.texCoord.x - a.texCoord.x;
        const float dv1 = b.texCoord.y - a.texCoord.y;
        const float du2 = c.texCoord.x - a.texCoord.x;
        const float dv2 = c.texCoord.y - a.texCoord.y;
        // With edges (2,0,0) and (0,2,0) and texture steps (1,0) and (0,1), det is 1 and the
        // tangent (2,0,0), later normalised to (1,0,0). A zero det means the texture coordinates
        // span no area; (1,1,1) then avoids the division by zero.
        const float det = du1 * dv2 - du2 * dv1;
        const glm::vec3 tangent = det == 0.0f ? glm::vec3(1.0f) : (edge1 * dv2 - edge2 * dv1) * (1.0f / det);
        a.tangent += tangent;
        b.tangent += tangent;
        c.tangent += tangent;
    }
    for (Vertex& vertex : vertices)
    {
        // Opposite tangents, as at a mirrored texture seam, can cancel to length zero as well.
        const float length = glm::length(vertex.tangent);
        vertex.tangent = length != 0.0f ? vertex.tangent / length : glm::vec3(0.0f, 0.0f, 1.0f);
    }
}
} // namespace

// The variant is ignored: the mesh body is parsed the same way for both.
bool ModelMesh::Read(BinFileDeseralizer& file, bool)
{
    if (!file.Read(meshType))
        return false;
    if (meshType != 0 && meshType != 1)
        return file.Fail("mesh type " + std::to_string(meshType) + " is neither 0 (static) nor 1 (skinned)");
    if (!ReadIndices(file) || !ReadVertices(file))
        return false;

    // This has to wait for the vertex count, which follows the indices in the file.
    const auto outside = std::find_if(indices.begin(), indices.end(),
                                      [this](std::uint32_t index)
                                      { return index >= static_cast<std::uint32_t>(vertexCount); });
    if (outside != indices.end())
        return file.Fail("index " + std::to_string(*outside) + " is not below the vertex count " +
                         std::to_string(vertexCount));

    if (IsSkinned())
        ComputeTangents(m_skinnedVertices, indices);
    else
        ComputeTangents(m_staticVertices, indices);
    triangleCount = indexCount / 3;
    return true;
}

bool ModelMesh::ReadIndices(BinFileDeseralizer& file)
{
    if (!file.Read(indexCount) || !file.Fits(indexCount, sizeof(std::uint32_t), "indices"))
        return false;
    // A count of 0 passes and gives a mesh without triangles.
    if (indexCount % 3 != 0)
        return file.Fail("the index count " + std::to_string(indexCount) + " is no multiple of 3");
    indices.resize(static_cast<std::size_t>(indexCount));
    return file.Read(indices.data(), indices.size() * sizeof(std::uint32_t));
}

bool ModelMesh::ReadVertices(BinFileDeseralizer& file)
{
    if (!file.Read(vertexCount))
        return false;
    if (IsSkinned())
        return ReadRecords(file, m_skinnedVertices, vertexCount, kSkinnedFileRecord);
    return ReadRecords(file, m_staticVertices, vertexCount, kStaticFileRecord);
}

const void* ModelMesh::GetVertexData() const
{
    return IsSkinned() ? static_cast<const void*>(m_skinnedVertices.data())
                       : static_cast<const void*>(m_staticVertices.data());
}

unsigned ModelMesh::GetVertexStride() const
{
    // The size in memory, tangent included, not the shorter file record.
    return IsSkinned() ? sizeof(SkinnedVertex) : sizeof(StaticVertex);
}
