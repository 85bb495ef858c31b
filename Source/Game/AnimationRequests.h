#pragma once
// The gameplay component that queues animation changes for a character, and the requests it
// holds.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <deque>
#include <glm/glm.hpp>

#define PT_VALUES_AnimationType(V)                                                                           \
    V(e_animInvald, -1)                                                                                      \
    V(e_idle, 0)                                                                                             \
    V(e_walk, 1)                                                                                             \
    V(e_attackSwing, 2) V(e_attackCharge, 3) V(e_attackChargeHold, 4) V(e_attackCooldown, 5)                 \
        V(e_attackSpecial, 6) V(e_jumpAnim, 7)
PT_DECLARE_ENUM(AnimationType, signed char, PT_VALUES_AnimationType)

#define PT_FIELDS_AnimationRequest(F)                                                                        \
    F(LUA, AnimationType, requestedAnim, (e_idle))                                                           \
    /** Seconds the clip is stretched to; 0 or less plays it at its own length. */                           \
    F(LUA, float, requestedDuration, (-1.0f))                                                                \
    F(LUA, bool, requestPause, (false))                                                                      \
    F(LUA, bool, loop, (false))                                                                              \
    /** Starting blend of the new clip. */                                                                   \
    F(LUA, float, blendFactor, (0.0f))

// One request to play an animation. Plain data; not thread-safe.
struct CORE_API AnimationRequest
{
    PT_DECLARE_FIELDS(PT_FIELDS_AnimationRequest)
};

using AnimationRequestQueue = std::deque<AnimationRequest>;

#define PT_FIELDS_AnimationController(F)                                                                     \
    F(LUA, float, timeSinceLastAnimChange, (0.0f))                                                           \
    F(LUA, float, prevAnimationDuration, (0.0f))                                                             \
    F(LUA, float, currAnimationDuration, (-1.0f))                                                            \
    F(LUA, AnimationRequest, currAnim, ())                                                                   \
    /** Take the next request at once; cleared when it is taken. */                                          \
    F(LUA, bool, interuptAnim, (false))                                                                      \
    /** Requests not yet played, oldest first. */                                                            \
    F(PLAIN, AnimationRequestQueue, requests, ())

// The queue of animation requests of an entity and the one being played. Changed only by the
// routine that declared write access to it.
class CORE_API AnimationController : public Component
{
    PT_COMPONENT_BODY(AnimationController)
    PT_DECLARE_FIELDS(PT_FIELDS_AnimationController)
};
