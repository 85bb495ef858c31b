#pragma once
// Simple geometry in the model format's terms: boxes, a limb of box segments with its joint
// chain, and clips that bend or pose that chain. Enough for placeholder content and tests.

#include "Tools/ModelWriter/ModelWriter.h"

namespace ModelWriter
{
/// A static box around the centre: four vertices per face with its normal and texture
/// coordinates from (0, 0) to (1, 1), two triangles per face, wound counter-clockwise outside.
Mesh Box(const glm::vec3& halfExtents, const glm::vec3& center = glm::vec3(0.0f));

/// A skinned column standing on the origin along +z: one box of side 2 * halfWidth per segment,
/// segment i from z = i * length to (i + 1) * length, weighted wholly to joint i.
Mesh Limb(int segments, float segmentLength, float halfWidth);

/// The joint chain of a limb: joint 0 at the origin, joint i at z = i * length, each the child of
/// the one before; each offset undoes its joint's rest position.
std::vector<Joint> Chain(int joints, float segmentLength);

/// A clip of a chain in which every joint but the root swings about the axis from 0 to the angle
/// and back over the duration, with that many keys per joint (at least 2).
Clip Bend(int joints, float segmentLength, const glm::vec3& axis, float degrees, float duration, int keys);

/// A still clip of a chain: one key per joint, turning joint i by rotations[i] (identity beyond
/// the list).
Clip Pose(int joints, float segmentLength, const std::vector<glm::quat>& rotations, float duration = 1.0f);

/// A skinned model of a limb with its chain and clips, ready to write.
ModelFile LimbModel(int segments, float segmentLength, float halfWidth, std::vector<Clip> clips,
                    Variant variant = Variant::e_ayam);
} // namespace ModelWriter
