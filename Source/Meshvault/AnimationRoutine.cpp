#include "Meshvault/AnimationRoutine.h"

#include "Base/AssertHandler.h"
#include "Core/Entity.h"
#include "Graphics/Render.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/Uniform.h"
#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/Model.h"
#include "Meshvault/Skeleton.h"

#include <algorithm>

namespace
{
AnimationRoutine s_animationRoutine;

const char* const kSourceName = "..\\Source\\Meshvault\\AnimationRoutine";

/// Whether the number names a clip of the entity's model that it has a playback state for.
bool IsClipNumber(const AnimationComponent& animation, int clip)
{
    return clip >= 0 && clip < animation.animationDataSet->TotalAnimations() &&
           clip < static_cast<int>(animation.animations.size());
}

/// Whether the clip's playback state can be posed: it has a clip, and every key list has a key.
bool IsPlayable(const Animation& state)
{
    return state.animationData && !state.animationData->HasEmptyKeyList();
}

void ResetKeyNumbers(Animation& state)
{
    std::fill(state.currentJointPoseFrame.begin(), state.currentJointPoseFrame.end(), 0);
}

/// The current clip's time moves on by the scaled step; past the clip's end it starts again at
/// 0 (the overshoot dropped) and the clip counts as fully played.
void AdvanceTime(AnimationComponent& animation, Animation& current, float dt)
{
    animation.currentTime += animation.animationSpeed * dt;
    if (animation.currentTime > current.animationData->duration)
    {
        animation.animationFullyPlayed = true;
        animation.currentTime = 0.0f;
        ResetKeyNumbers(current);
    }
}

/// Moves each joint's key number to the last key at or before the time (key 0 before every key).
void StepKeyNumbers(Animation& current, float time)
{
    const std::vector<std::vector<BonePose>>& bonePoseSets = *current.animationData->GetBonePoseSets();
    const std::size_t count = std::min(bonePoseSets.size(), current.currentJointPoseFrame.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::vector<BonePose>& keys = bonePoseSets[i];
        const int last = static_cast<int>(keys.size()) - 1;
        int& currentBoneFrame = current.currentJointPoseFrame[i];
        ASSERT_AT(currentBoneFrame >= 0 && currentBoneFrame < (int)bonePoseSets[i].size(),
                  "currentBoneFrame >= 0 && currentBoneFrame <(int)bonePoseSets[i].size()", kSourceName, 148);
        currentBoneFrame = std::clamp(currentBoneFrame, 0, last);

        while (currentBoneFrame < last && time > keys[currentBoneFrame + 1].time)
            ++currentBoneFrame;
        while (currentBoneFrame > 0 && time < keys[currentBoneFrame].time)
            --currentBoneFrame;
    }
}
} // namespace

AnimationRoutine::AnimationRoutine() : Routine(-1, false)
{
    RegisterComponents();
}

AnimationRoutine::~AnimationRoutine() = default;

void AnimationRoutine::RegisterComponents()
{
    m_componentEntries.resize(e_entryCount);
    RegisterComponent(GetComponentType("AnimationComponent"), e_animationEntry, e_caWrite, -1);
    RegisterComponent(GetComponentType("Render"), e_renderEntry, e_caWrite, 3);
}

void AnimationRoutine::OnEntityCreated(Entity* entity)
{
    Record& record = m_records[entity->GetId()];
    record.animation = static_cast<AnimationComponent*>(
        GetComponent(entity, m_componentEntries[e_animationEntry].type, false));
    record.render = static_cast<Render*>(GetComponent(entity, m_componentEntries[e_renderEntry].type, false));
    SetUp(record);
}

void AnimationRoutine::OnEntityDestroyed(Entity* entity)
{
    const auto found = m_records.find(entity->GetId());
    if (found == m_records.end())
        return;
    ReleaseUniform(found->second);
    m_records.erase(found);
}

void AnimationRoutine::OnDestroyGame()
{
    // The entities were announced as destroyed before; what is left is only the routine's own.
    m_records.clear();
    Routine::OnDestroyGame();
}

void AnimationRoutine::SetUp(Record& record)
{
    // Every announcement sets the entity up afresh: a copied entity arrives with its source's
    // data set and uniform, and must get a uniform over its own matrices.
    ReleaseUniform(record);
    if (!record.animation || !record.render)
        return;
    RenderPrototype* prototype = record.render->renderPrototype;
    Model* model = prototype ? dynamic_cast<Model*>(prototype->GetRenderableObject()) : nullptr;
    ASSERT_AT(model != nullptr, "model != nullptr", kSourceName, 40);
    if (!model)
        return;
    const AnimationDataSet* dataSet = model->GetAnimationDataSet();
    if (!dataSet)
        return ReportModelWithoutClips(model, record.render->prototype.modelName);

    // One playback state per clip, each with a key number per joint; a copy keeps its source's.
    AnimationComponent& animation = *record.animation;
    const unsigned joints = dataSet->GetSkeleton().GetNumberOfJoints();
    animation.animationDataSet = dataSet;
    if (animation.animations.size() != static_cast<std::size_t>(dataSet->TotalAnimations()))
        animation.animations.assign(static_cast<std::size_t>(dataSet->TotalAnimations()), Animation());
    for (std::size_t i = 0; i < animation.animations.size(); ++i)
    {
        animation.animations[i].animationData = dataSet->GetAnimationMap()[i].get();
        animation.animations[i].currentJointPoseFrame.resize(joints, 0);
    }

    // The matrices stay at this address while the uniform lives.
    animation.jointMatrices.resize(joints, glm::mat4(1.0f));
    record.uniform = std::make_unique<Uniform>(prototype->GetShader(), animation.jointMatrices.data(),
                                               "skinningMatrices", static_cast<int>(joints), e_uniformMat4);
    record.render->skinningUniform = record.uniform.get();
}

void AnimationRoutine::ReleaseUniform(Record& record)
{
    if (record.uniform && record.render && record.render->skinningUniform == record.uniform.get())
        record.render->skinningUniform = nullptr;
    record.uniform.reset();
}

void AnimationRoutine::ReportModelWithoutClips(const Model* model, const std::string& name)
{
    if (m_reportedModels.insert(model).second)
        Base::ReportProblem(
            "AnimationRoutine: the model \"" + name +
            "\" has no skeleton; the entities with an AnimationComponent that draw it are not animated");
}

void AnimationRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        if (record.uniform)
            Animate(*record.animation, dt);
    }
}

void AnimationRoutine::Animate(AnimationComponent& animation, float dt) const
{
    // Clip numbers come from requests and scripts; one that names no playable clip stops the entity.
    if (animation.currentAnimation == -1 || !IsClipNumber(animation, animation.currentAnimation))
        return;
    const bool hasPrevious = animation.previousAnimation != -1;
    if (hasPrevious && (!IsClipNumber(animation, animation.previousAnimation) ||
                        !IsPlayable(animation.animations[animation.previousAnimation])))
        return;
    Animation& current = animation.animations[animation.currentAnimation];
    const Skeleton& skeleton = animation.animationDataSet->GetSkeleton();
    if (!IsPlayable(current) || animation.jointMatrices.size() != skeleton.GetNumberOfJoints())
        return;

    if (animation.restartCurrentAnimation)
    {
        animation.currentTime = 0.0f;
        ResetKeyNumbers(current);
        animation.restartCurrentAnimation = false;
        animation.animationFullyPlayed = false;
    }

    // Cross-fade: both clips stand still until the factor passes 1.
    if (animation.blendFactor < 1.0f && hasPrevious &&
        animation.previousAnimation != animation.currentAnimation)
    {
        animation.blendFactor += animation.blendSpeed * dt;
        if (animation.blendFactor <= 1.0f)
        {
            skeleton.ComputeBlendJointMatrixBuffer(animation.animations[animation.previousAnimation], current,
                                                   animation.blendFactor, animation.jointMatrices,
                                                   animation.previousTime, animation.currentTime);
            skeleton.ComputeSkinningMatrixBuffer(animation.jointMatrices);
            return;
        }
        animation.blendFactor = 1.0f;
        AdvanceTime(animation, current, dt);
    }
    else if (animation.playOnlyOnce && animation.animationFullyPlayed)
        return;
    else
        AdvanceTime(animation, current, dt);

    StepKeyNumbers(current, animation.currentTime);
    skeleton.ComputeJointMatrixBuffer(current, animation.jointMatrices, animation.currentTime);
    skeleton.ComputeSkinningMatrixBuffer(animation.jointMatrices);
}
