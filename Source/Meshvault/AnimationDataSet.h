#pragma once

#include "Meshvault/MeshvaultAPI.h"

#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <vector>

class AnimationData;
class Skeleton;
struct Animation;

// Everything animated of one model: its skeleton and its clips, numbered by position (the
// clip number of an animation request). Built while the model loads; afterwards shared read
// only by every entity of the model, from any thread.
class MESHVAULT_API AnimationDataSet
{
public:
    /// Takes the skeleton and sizes the joint matrix buffer to its joints.
    explicit AnimationDataSet(Skeleton* skeleton);
    ~AnimationDataSet();
    AnimationDataSet(const AnimationDataSet&) = delete;
    AnimationDataSet& operator=(const AnimationDataSet&) = delete;

    const Skeleton& GetSkeleton() const { return *m_skeleton; }
    int TotalAnimations() const { return static_cast<int>(m_animationMap.size()); }
    const std::vector<std::unique_ptr<AnimationData>>& GetAnimationMap() const { return m_animationMap; }
    /// Takes the clip as the next clip number; the name is not kept.
    void AddAnimationData(AnimationData* data, std::string name);

    /// The skeleton's pose steps on the set's own buffer: global matrices, then skinning matrices.
    void ProcessJointMatrixBuffer(const Animation& anim, float time);
    void ProcessSkinningMatrixBuffer();
    const std::vector<glm::mat4>& GetJointMatrixBuffer() const { return m_jointMatrixBuffer; }

private:
    std::unique_ptr<Skeleton> m_skeleton;
    /// One matrix per joint.
    std::vector<glm::mat4> m_jointMatrixBuffer;
    std::vector<std::unique_ptr<AnimationData>> m_animationMap;
};
