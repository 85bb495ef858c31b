/*
 * Owns one model's skeleton and clips and runs the skeleton's two pose steps on a shared matrix
 * buffer, where skinning overwrites the joint matrices in place.
 */
#include "Meshvault/AnimationDataSet.h"

#include "Meshvault/AnimationData.h"
#include "Meshvault/Skeleton.h"

AnimationDataSet::AnimationDataSet(Skeleton* skeleton)
    : m_skeleton(skeleton), m_jointMatrixBuffer(skeleton->GetNumberOfJoints(), glm::mat4(1.0f))
{
}

// Defined here because the unique_ptr members need Skeleton and AnimationData complete to delete
// them.
AnimationDataSet::~AnimationDataSet() = default;

void AnimationDataSet::AddAnimationData(AnimationData* data, std::string)
{
    m_animationMap.emplace_back(data);
}

void AnimationDataSet::ProcessJointMatrixBuffer(const Animation& anim, float time)
{
    m_skeleton->ComputeJointMatrixBuffer(anim, m_jointMatrixBuffer, time);
}

void AnimationDataSet::ProcessSkinningMatrixBuffer()
{
    m_skeleton->ComputeSkinningMatrixBuffer(m_jointMatrixBuffer);
}
