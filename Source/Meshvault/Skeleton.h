#pragma once

#include "Meshvault/BinAsset.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

struct Animation;

/// One joint of a skeleton: its place in the hierarchy and its offset matrix.
struct Joint
{
    std::string name;
    /// The joint's position in the skeleton.
    int index = 0;
    /// -1 for a root; otherwise an earlier joint.
    int parentIndex = -1;
    /// translate(T) * rotate(R) * scale(S) of the joint's stored transform.
    glm::mat4 offset{1.0f};
    std::vector<Joint*> children;
};

// The joint hierarchy of an animated model, read from a "leks" chunk, and the pose evaluation
// that turns a clip at a time into one matrix per joint. Built once while its model loads; the
// pose operations are const, allocate nothing and work on the caller's buffer, so one skeleton
// serves every entity of the model from any thread.
class MESHVAULT_API Skeleton : public BinAsset
{
public:
    Skeleton() = default;
    /// Joints point at each other; a copy would point into its source.
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;
    ~Skeleton() = default;

    /// Reads the joints; fails on a parent that is neither -1 nor an earlier joint.
    bool Read(BinFileDeseralizer& file, bool variant) override;
    /// Numbers the joints and links each to its parent's children or to the roots.
    void Initialize() override;

    unsigned GetNumberOfJoints() const { return numberOfJoints; }
    const std::vector<Joint>& GetJoints() const { return joints; }
    const std::vector<Joint*>& GetRoots() const { return roots; }

    /// The joint's pose in the clip at the time, from its key at or before the time (the
    /// animation's key number of the joint) and the next one. A joint without keys, or beyond the
    /// clip's key lists, rests at the identity.
    void InterpolateKeyFrame(const Animation& anim, int joint, float time, glm::quat& rotation,
                             glm::vec3& translation, glm::vec3& scale) const;
    /// The global matrix of every joint: its parent's times its local pose.
    void ComputeJointMatrixBuffer(const Animation& anim, std::vector<glm::mat4>& jointMatrixbuffer,
                                  float time) const;
    /// The same for the blend of two clips at their own times: 0 gives the first, 1 the second.
    void ComputeBlendJointMatrixBuffer(const Animation& from, const Animation& to, float blendFactor,
                                       std::vector<glm::mat4>& jointMatrixbuffer, float fromTime,
                                       float toTime) const;
    /// Global matrices into skinning matrices, in place: each times its joint's offset.
    void ComputeSkinningMatrixBuffer(std::vector<glm::mat4>& jointMatrixbuffer) const;

    std::uint32_t numberOfJoints = 0;
    /// In file order: a parent before its children.
    std::vector<Joint> joints;
    /// The joints without parent.
    std::vector<Joint*> roots;

private:
    /// The joints the buffer has room for.
    std::size_t EvaluatedJoints(const std::vector<glm::mat4>& jointMatrixbuffer) const;
    /// The global matrix of the joint's parent in the buffer; the identity for a root.
    const glm::mat4& ParentMatrix(std::size_t joint, const std::vector<glm::mat4>& jointMatrixbuffer,
                                  int checkLine) const;
};
