/*
 * Reads a joint hierarchy and evaluates poses on it. Read fills the joints and Initialize links
 * them; after that the joint vector must keep its storage, since roots and children point into it.
 * For a pose, ComputeJointMatrixBuffer or its blending counterpart writes global matrices into the
 * caller's buffer, and ComputeSkinningMatrixBuffer then converts that buffer in place. The walks
 * rely on each parent standing before its children, which Read enforces.
 */
#include "Meshvault/Skeleton.h"

#include "Base/AssertHandler.h"
#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/BinFileDeseralizer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace
{
const char* const kSourceName = "..\\Source\\Meshvault\\Skeleton";
const glm::mat4 kIdentity(1.0f);
/// The smallest joint record: a name of no bytes, in each variant.
constexpr std::size_t kShortestJoint = 57;
// Length byte 1, parent 4, skipped floats 12 + 16, translation 12 and rotation 16 make 61. The
// scaled record has 12 bytes of scale in place of the 16 skipped ones: 57.
constexpr std::size_t kShortestUnscaledJoint = 61;

/// translate(T) * mat4_cast(R) * scale(S), written out: the rotation's columns scaled, the
/// translation in the last column. Equal to glm's three-matrix product, without its products of 0.
glm::mat4 PoseMatrix(const glm::vec3& translation, const glm::quat& rotation, const glm::vec3& scale)
{
    // Scale acts first, then rotation, then translation: without rotation, scale (2,1,1) and
    // translation (5,0,0) take the point (1,0,0) to (7,0,0).
    glm::mat4 matrix = glm::mat4_cast(rotation);
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = glm::vec4(translation, 1.0f);
    return matrix;
}

bool ReadJoint(BinFileDeseralizer& file, bool variant, Joint& joint)
{
    std::uint8_t nameLength = 0;
    if (!file.Read(nameLength))
        return false;
    joint.name.resize(nameLength);
    // These floats are read only to reach the fields behind them: three in both variants, four
    // more in the unscaled one.
    float unused[7];
    float translation[3];
    float rotation[4];
    float scale[3] = {1.0f, 1.0f, 1.0f};
    // The chain reads in file order and stops at the first failure, so the terms must not be
    // rearranged.
    const bool read = file.Read(joint.name.data(), nameLength) && file.Read(joint.parentIndex) &&
                      file.Read(unused, 3 * sizeof(float)) &&
                      (!variant || file.Read(unused + 3, 4 * sizeof(float))) && file.Read(translation) &&
                      file.Read(rotation) && (variant || file.Read(scale));
    if (!read)
        return false;
    // The file stores the rotation as x, y, z, w, while glm's constructor takes w first.
    joint.offset = PoseMatrix(glm::vec3(translation[0], translation[1], translation[2]),
                              glm::quat(rotation[3], rotation[0], rotation[1], rotation[2]),
                              glm::vec3(scale[0], scale[1], scale[2]));
    return true;
}
} // namespace

bool Skeleton::Read(BinFileDeseralizer& file, bool variant)
{
    // The count is held against the shortest possible record before any joint is allocated.
    if (!file.Read(numberOfJoints) ||
        !file.Fits(numberOfJoints, variant ? kShortestUnscaledJoint : kShortestJoint, "joints"))
        return false;
    joints.assign(numberOfJoints, Joint());
    for (std::size_t i = 0; i < joints.size(); ++i)
    {
        if (!ReadJoint(file, variant, joints[i]))
            return false;
        // The pose walk reads each parent's matrix from the same pass, so a parent comes first.
        const int parent = joints[i].parentIndex;
        // Joint 0 can therefore only be a root, and joint 3 may name -1, 0, 1 or 2. This also
        // rules out cycles.
        if (parent != -1 && (parent < 0 || parent >= static_cast<int>(i)))
            return file.Fail("joint " + std::to_string(i) + " names the parent " + std::to_string(parent) +
                             ", which is neither -1 nor an earlier joint");
    }
    return true;
}

void Skeleton::Initialize()
{
    // Cleared first, so that a repeated call does not link joints twice.
    roots.clear();
    for (Joint& joint : joints)
        joint.children.clear();
    for (std::size_t i = 0; i < joints.size(); ++i)
    {
        Joint& joint = joints[i];
        joint.index = static_cast<int>(i);
        if (joint.parentIndex == -1)
            roots.push_back(&joint);
        else if (joint.parentIndex >= 0 && joint.parentIndex < static_cast<int>(joints.size()))
            joints[joint.parentIndex].children.push_back(&joint);
    }
}

void Skeleton::InterpolateKeyFrame(const Animation& anim, int joint, float time, glm::quat& rotation,
                                   glm::vec3& translation, glm::vec3& scale) const
{
    const BonePose rest;
    const std::vector<std::vector<BonePose>>* lists =
        anim.animationData ? anim.animationData->GetBonePoseSets() : nullptr;
    if (!lists || joint < 0 || joint >= static_cast<int>(lists->size()) || (*lists)[joint].empty())
    {
        rotation = rest.rotation;
        translation = rest.translation;
        scale = rest.scale;
        return;
    }

    // The caller keeps the key numbers in step with the time; one outside its list is kept inside.
    const std::vector<BonePose>& keys = (*lists)[joint];
    const int last = static_cast<int>(keys.size()) - 1;
    // A joint without an entry in the animation's key numbers starts from its first key.
    const int frame =
        joint < static_cast<int>(anim.currentJointPoseFrame.size()) ? anim.currentJointPoseFrame[joint] : 0;
    const int k = std::clamp(frame, 0, last);
    const BonePose& key = keys[k];
    // Before the chosen key's time, and at the last key, there is nothing to blend towards, so the
    // key's own pose holds.
    if (k < last && time >= key.time)
    {
        const BonePose& next = keys[k + 1];
        // Two keys at one time would divide by zero: the later key holds.
        if (!(next.time > key.time))
        {
            rotation = next.rotation;
            translation = next.translation;
            scale = next.scale;
            return;
        }
        // With keys at 1.0 and 3.0, time 1.5 gives f = 0.25, three quarters of the first key and
        // one quarter of the next. f is not clamped: a time beyond the next key extrapolates, so
        // the key number must be advanced first.
        const float f = (time - key.time) / (next.time - key.time);
        rotation = glm::slerp(key.rotation, next.rotation, f);
        translation = (1.0f - f) * key.translation + f * next.translation;
        scale = (1.0f - f) * key.scale + f * next.scale;
        return;
    }
    rotation = key.rotation;
    translation = key.translation;
    scale = key.scale;
}

void Skeleton::ComputeJointMatrixBuffer(const Animation& anim, std::vector<glm::mat4>& jointMatrixbuffer,
                                        float time) const
{
    ASSERT_AT(anim.currentJointPoseFrame.size() == numberOfJoints,
              "anim.currentJointPoseFrame.size() == numberOfJoints", kSourceName, 169);
    const std::size_t count = EvaluatedJoints(jointMatrixbuffer);
    for (std::size_t j = 0; j < count; ++j)
    {
        glm::quat rotation;
        glm::vec3 translation;
        glm::vec3 scale;
        InterpolateKeyFrame(anim, static_cast<int>(j), time, rotation, translation, scale);
        // The parent's entry was already written in this pass. A root moved by (0,1,0) and an
        // unrotated, unscaled child with the local translation (0,2,0) put the child at (0,3,0).
        jointMatrixbuffer[j] =
            ParentMatrix(j, jointMatrixbuffer, 187) * PoseMatrix(translation, rotation, scale);
    }
}

void Skeleton::ComputeBlendJointMatrixBuffer(const Animation& from, const Animation& to, float blendFactor,
                                             std::vector<glm::mat4>& jointMatrixbuffer, float fromTime,
                                             float toTime) const
{
    const std::size_t count = EvaluatedJoints(jointMatrixbuffer);
    for (std::size_t j = 0; j < count; ++j)
    {
        glm::quat fromRotation, toRotation;
        glm::vec3 fromTranslation, toTranslation, fromScale, toScale;
        InterpolateKeyFrame(from, static_cast<int>(j), fromTime, fromRotation, fromTranslation, fromScale);
        InterpolateKeyFrame(to, static_cast<int>(j), toTime, toRotation, toTranslation, toScale);

        // The local poses are blended before the hierarchy is applied, because averaging finished
        // matrices would distort rotations. Factor 0.25 between x translations 0 and 4 gives 1.
        const glm::quat rotation = glm::slerp(fromRotation, toRotation, blendFactor);
        const glm::vec3 translation = (1.0f - blendFactor) * fromTranslation + blendFactor * toTranslation;
        const glm::vec3 scale = (1.0f - blendFactor) * fromScale + blendFactor * toScale;
        jointMatrixbuffer[j] =
            ParentMatrix(j, jointMatrixbuffer, 227) * PoseMatrix(translation, rotation, scale);
    }
}

// Call this once per evaluated pose, after all global matrices are done: children need their
// parent's matrix without the offset, and a second call would apply the offset twice.
void Skeleton::ComputeSkinningMatrixBuffer(std::vector<glm::mat4>& jointMatrixbuffer) const
{
    const std::size_t count = EvaluatedJoints(jointMatrixbuffer);
    for (std::size_t i = 0; i < count; ++i)
        jointMatrixbuffer[i] = jointMatrixbuffer[i] * joints[i].offset;
}

std::size_t Skeleton::EvaluatedJoints(const std::vector<glm::mat4>& jointMatrixbuffer) const
{
    // A short buffer gets only the leading joints: 60 joints and room for 50 give 50. Their
    // parents are included, since those come earlier. Surplus buffer entries stay untouched.
    return std::min({static_cast<std::size_t>(numberOfJoints), joints.size(), jointMatrixbuffer.size()});
}

// The result refers to the buffer or to a constant, so it is valid only until the buffer is
// resized. The number merely tells the assertion which caller it was.
const glm::mat4& Skeleton::ParentMatrix(std::size_t joint, const std::vector<glm::mat4>& jointMatrixbuffer,
                                        int checkLine) const
{
    const int parent = joints[joint].parentIndex;
    if (parent == -1)
        return kIdentity;
    const bool inside = parent >= 0 && parent < static_cast<int>(jointMatrixbuffer.size());
    ASSERT_AT(inside, "joints[i].parentIndex >= 0 && joints[i].parentIndex < (int)jointMatrixbuffer.size()",
              kSourceName, checkLine);
    return inside ? jointMatrixbuffer[parent] : kIdentity;
}
