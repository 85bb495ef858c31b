#pragma once
// Posing whatever a broken file loaded, for the corrupt-file corpus and the fuzzer: the sanitizers
// watch every read of the key lists and the matrix buffer.

#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/Model.h"
#include "Meshvault/Skeleton.h"

#include <vector>

namespace Testing
{
/// Every clip of the model at a few times, blended with itself and skinned, with key numbers from
/// inside and outside the key lists.
inline void PoseEveryClip(const Model& model)
{
    const AnimationDataSet* dataSet = model.GetAnimationDataSet();
    if (!dataSet)
        return;
    const Skeleton& skeleton = dataSet->GetSkeleton();
    std::vector<glm::mat4> buffer(skeleton.GetNumberOfJoints());
    for (const auto& clip : dataSet->GetAnimationMap())
    {
        Animation animation;
        animation.animationData = clip.get();
        for (int frame : {0, 1, 7})
        {
            animation.currentJointPoseFrame.assign(skeleton.GetNumberOfJoints(), frame);
            for (float time : {0.0f, 0.4f, 5.0f})
            {
                skeleton.ComputeJointMatrixBuffer(animation, buffer, time);
                skeleton.ComputeBlendJointMatrixBuffer(animation, animation, 0.5f, buffer, time, 0.0f);
                skeleton.ComputeSkinningMatrixBuffer(buffer);
            }
        }
    }
}
} // namespace Testing
