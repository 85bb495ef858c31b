#pragma once
// What the caller may set on a collider before its entity is finalised: shape, scale, the
// collision filter and the user data echoed in collision records. Caller's thread only.

#include "FractylPhysics/FtAPI.h"

#include <glm/vec3.hpp>

class FT_API IFtCollider
{
public:
    virtual ~IFtCollider() = default;
    /// A shape registered by name ("sphere", "box", "pyramid", "cylinder", "regtet").
    virtual void SetShape(const char* name) = 0;
    virtual void SetScale(const glm::vec3& scale) = 0;
    virtual void SetCollisionLayer(unsigned short layer) = 0;
    virtual void SetCollisionMask(unsigned short mask) = 0;
    virtual unsigned short GetCollisionLayer() = 0;
    virtual unsigned short GetCollisionMask() = 0;
    /// The body's static flag, copied when the entity is finalised.
    virtual bool IsStatic() = 0;
    /// The caller's handle, echoed in collision records.
    virtual void SetUserData(void* data) = 0;
};
