#pragma once
// An entity's rigid body in the physics world.

#include "Core/Component.h"
#include "Core/MetaTable.h"

class IFtBody;

#define PT_FIELDS_Body(F)                                                                                    \
    /** The body the physics library moves; gameplay steers it. Not owned. */                                \
    F(PLAIN, IFtBody*, physicsBody, (nullptr))                                                               \
    F(SAVED, bool, isStatic, (false))                                                                        \
    F(SAVED, float, gravityFactor, (10.0f))

// The physics body of an entity and how gravity takes it. Changed only by the routine that
// declared write access to it; a copy shares the physics body with its source.
class CORE_API Body : public Component
{
    PT_COMPONENT_BODY(Body)
    PT_DECLARE_FIELDS(PT_FIELDS_Body)
};

#define PT_REGISTRATION_BODY(R)                                                                              \
    R(COMPONENT, Body, Body, "Body")
