/*
 * Builds box meshes, a skinned limb, its joint chain and clips that move the chain. They share one
 * layout: joint i rests at i * segmentLength on the z axis, and box i of the limb reaches from
 * there to the next joint. Mesh, skeleton and clips fit together only when made with the same
 * count and segment length; LimbModel ensures this for the first two and takes the clips as given.
 */
#include "Tools/ModelWriter/Shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace ModelWriter
{
namespace
{
/// The box's six faces: outward normal and two edge directions that span the face
/// counter-clockwise seen from outside.
struct Face
{
    glm::vec3 normal;
    glm::vec3 u;
    glm::vec3 v;
};
// In every row the cross product of u and v equals the normal; swapping the two would reverse the
// winding of that face.
constexpr Face kFaces[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

/// Appends a box; its vertices are weighted wholly to the joint.
void AppendBox(Mesh& mesh, const glm::vec3& halfExtents, const glm::vec3& center, std::uint8_t joint)
{
    const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& face : kFaces)
    {
        // Indices count from the vertices already present, so boxes can share a mesh. The second
        // face of a first box starts at 4 and gives triangles 4, 5, 6 and 4, 6, 7. Faces share no
        // vertices because their normals differ, hence 24 vertices and 36 indices per box.
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const glm::vec2& corner : corners)
        {
            Vertex vertex;
            vertex.position = center + (face.normal + corner.x * face.u + corner.y * face.v) * halfExtents;
            vertex.normal = face.normal;
            vertex.texCoord = (corner + 1.0f) * 0.5f;
            // The default weights are 1, 0, 0, 0, so the first index alone carries weight.
            vertex.boneIndices = {joint, 0, 0, 0};
            mesh.vertices.push_back(vertex);
        }
        for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
            mesh.indices.push_back(first + corner);
    }
}

Key ChainKey(int joint, float segmentLength, const glm::quat& rotation, float time)
{
    Key key;
    key.time = time;
    // Relative to the parent: the root stays at the origin and later joints sit one segment along
    // z.
    key.translation = joint == 0 ? glm::vec3(0.0f) : glm::vec3(0.0f, 0.0f, segmentLength);
    key.rotation = rotation;
    return key;
}
} // namespace

Mesh Box(const glm::vec3& halfExtents, const glm::vec3& center)
{
    Mesh mesh;
    AppendBox(mesh, halfExtents, center, 0);
    return mesh;
}

Mesh Limb(int segments, float segmentLength, float halfWidth)
{
    Mesh mesh;
    mesh.skinned = true;
    const glm::vec3 half(halfWidth, halfWidth, segmentLength * 0.5f);
    // With a segment length of 2, box 1 is centred at z = 3 and spans 2 to 4. The joint index is a
    // byte, which limits a limb to 256 segments.
    for (int i = 0; i < segments; ++i)
        AppendBox(mesh, half, glm::vec3(0.0f, 0.0f, (static_cast<float>(i) + 0.5f) * segmentLength),
                  static_cast<std::uint8_t>(i));
    return mesh;
}

std::vector<Joint> Chain(int joints, float segmentLength)
{
    // A negative count would become a huge size when converted, so it gives an empty chain.
    std::vector<Joint> chain(static_cast<std::size_t>(std::max(joints, 0)));
    for (int i = 0; i < joints; ++i)
    {
        chain[i].name = "joint" + std::to_string(i);
        chain[i].parent = i - 1;
        // Negative because it undoes the rest position: with length 2, joint 3 rests at z = 6 and
        // stores -6.
        chain[i].translation = glm::vec3(0.0f, 0.0f, -static_cast<float>(i) * segmentLength);
    }
    return chain;
}

Clip Bend(int joints, float segmentLength, const glm::vec3& axis, float degrees, float duration, int keys)
{
    Clip clip;
    clip.duration = duration;
    // Fewer than two keys would make the divisor keys - 1 zero or negative.
    keys = std::max(keys, 2);
    // The axis must not be zero, as it has no direction to normalise.
    const glm::vec3 unitAxis = glm::normalize(axis);
    for (int joint = 0; joint < joints; ++joint)
    {
        std::vector<Key> list;
        for (int k = 0; k < keys; ++k)
        {
            const float phase = static_cast<float>(k) / static_cast<float>(keys - 1);
            // Half a sine wave: 5 keys at 90 degrees give about 0, 64, 90, 64 and 0, so the clip
            // ends as it began. An even count has no key at the peak, and two keys leave the chain
            // practically straight.
            const float angle = joint == 0 ? 0.0f : glm::radians(degrees) * std::sin(phase * 3.14159265f);
            list.push_back(ChainKey(joint, segmentLength, glm::angleAxis(angle, unitAxis), phase * duration));
        }
        clip.keys.push_back(std::move(list));
    }
    return clip;
}

Clip Pose(int joints, float segmentLength, const std::vector<glm::quat>& rotations, float duration)
{
    Clip clip;
    clip.duration = duration;
    for (int joint = 0; joint < joints; ++joint)
    {
        // Joints beyond the list keep the identity rotation; surplus rotations are ignored.
        const glm::quat rotation =
            joint < static_cast<int>(rotations.size()) ? rotations[joint] : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        clip.keys.push_back({ChainKey(joint, segmentLength, rotation, 0.0f)});
    }
    return clip;
}

ModelFile LimbModel(int segments, float segmentLength, float halfWidth, std::vector<Clip> clips,
                    Variant variant)
{
    ModelFile model;
    model.variant = variant;
    model.mesh = Limb(segments, segmentLength, halfWidth);
    model.skeleton = Chain(segments, segmentLength);
    model.clips = std::move(clips);
    return model;
}
} // namespace ModelWriter
