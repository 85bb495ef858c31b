#pragma once
// Skeletal animation state of an entity: one playback state per clip, the skinning matrices, and
// which clip plays and blends.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <glm/mat4x4.hpp>
#include <vector>

class AnimationDataSet;
class AnimationData;

#define PT_FIELDS_Animation(F)                                                                               \
    /** Current key index of every joint. */                                                                 \
    F(LUA, std::vector<int>, currentJointPoseFrame, ())                                                      \
    /** The clip this state plays; not owned. */                                                             \
    F(PLAIN, AnimationData*, animationData, (nullptr))

// The playback state of one clip. Plain data; used by the animation routine's thread.
struct CORE_API Animation
{
    PT_DECLARE_FIELDS(PT_FIELDS_Animation)
};

#define PT_FIELDS_AnimationComponent(F)                                                                      \
    /** One playback state per clip of the entity's model. */                                                \
    F(PLAIN, std::vector<Animation>, animations, ())                                                         \
    /** Skeleton and clips of the entity's model; not owned. */                                              \
    F(PLAIN, const AnimationDataSet*, animationDataSet, (nullptr))                                           \
    /** One matrix per joint; after each update the skinning matrices. */                                    \
    F(PLAIN, std::vector<glm::mat4>, jointMatrices, ())                                                      \
    /** Index of the clip that plays; -1 means none. */                                                      \
    F(LUA, int, currentAnimation, (0))                                                                       \
    /** Index of the clip blended from; -1 means none. */                                                    \
    F(LUA, int, previousAnimation, (-1))                                                                     \
    /** Play time of the current clip, in seconds. */                                                        \
    F(LUA, float, currentTime, (0.0f))                                                                       \
    F(LUA, float, previousTime, (0.0f))                                                                      \
    /** Progress of the cross-fade; 1 means no blending. */                                                  \
    F(LUA, float, blendFactor, (1.0f))                                                                       \
    /** Factor on the time step. */                                                                          \
    F(LUA, float, animationSpeed, (1.0f))                                                                    \
    /** Growth of blendFactor per second. */                                                                 \
    F(LUA, float, blendSpeed, (10.0f))                                                                       \
    F(LUA, bool, playOnlyOnce, (false))                                                                      \
    /** A request to start the clip from its beginning. */                                                   \
    F(LUA, bool, restartCurrentAnimation, (false))                                                           \
    F(LUA, bool, animationFullyPlayed, (false))

// The animation state of one entity, built by the animation routine when the entity is created
// and driven by it and the animation-control routine. Changed only by routines that declared
// write access to it. Nothing of it reaches files.
class CORE_API AnimationComponent : public Component
{
    PT_COMPONENT_BODY(AnimationComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_AnimationComponent)
};

#define PT_REGISTRATION_ANIMATIONCOMPONENT(R)                                                                \
    R(STRUCT, Animation, Animation, "Animation")                                                             \
    R(ARRAY, Animation, Animation, "vector<Animation>")                                                      \
    R(COMPONENT, AnimationComponent, AnimationComponent, "AnimationComponent")
