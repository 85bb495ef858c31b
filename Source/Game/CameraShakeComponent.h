#pragma once
// Shaking the camera for a while, as scripts and boss trees ask.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#define PT_VALUES_CameraShakeDecayType(V) V(dt_Constant, 0) V(dt_Linear, 1) V(dt_Exponential, 2)
PT_DECLARE_ENUM(CameraShakeDecayType, signed char, PT_VALUES_CameraShakeDecayType)

#define PT_FIELDS_CameraShakeComponent(F)                                                                    \
    /** A value above 0 starts a shake of that many seconds. */                                              \
    F(LUA, float, timer, (-1.0f))                                                                            \
    /** Largest offset along the camera's right and up axes. */                                              \
    F(LUA, float, amplitude, (1.5f))                                                                         \
    /** New offsets per second. */                                                                           \
    F(LUA, float, frequency, (30.0f))                                                                        \
    F(LUA, bool, isShaking, (false))                                                                         \
    F(LUA, CameraShakeDecayType, decay, (dt_Linear))

// The singleton camera shake. Changed only by the routine that declared write access to it.
class CORE_API CameraShakeComponent : public Component
{
    PT_COMPONENT_BODY(CameraShakeComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_CameraShakeComponent)
};

#define PT_REGISTRATION_CAMERASHAKECOMPONENT(R)                                                              \
    R(ENUM, CameraShakeDecayType, CameraShakeDecayType, "CameraShakeDecayType")                              \
    R(COMPONENT, CameraShakeComponent, CameraShakeComponent, "CameraShakeComponent")
