#pragma once
// What the caller may do with a rigid body: velocities, forces, rotation locks and its pose.
// Called from the caller's thread between updates only.

#include "FractylPhysics/FtAPI.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class FT_API IFtBody
{
public:
    virtual ~IFtBody() = default;
    virtual void SetLinearVelocity(const glm::vec3& v) = 0;
    virtual void SetLinearVelocityX(float x) = 0;
    virtual void SetLinearVelocityY(float y) = 0;
    /// Adds to the vertical (z) component.
    virtual void AddLinearVelocityZ(float z) = 0;
    virtual void SetLinearVelocityZ(float z) = 0;
    virtual void SetAngularVelocity(const glm::vec3& w) = 0;
    /// Scale of gravity for this body, 1 by default.
    virtual void SetGravityScale(float s) = 0;
    virtual void LockRotation() = 0;
    virtual void UnlockRotation() = 0;
    virtual bool IsStatic() = 0;
    virtual glm::vec3 GetPosition() = 0;
    virtual glm::quat GetOrientation() = 0;
    /// The body's own velocity; writes through the pointer change the body.
    virtual glm::vec3* GetLinearVelocity() = 0;
    virtual glm::vec3* GetAngularVelocity() = 0;
    /// Accumulated until the next velocity integration.
    virtual void AddForce(const glm::vec3& f) = 0;
};
