#pragma once
// A physics entity ties one body, one collider and one material together and puts them into the
// world when finalised. It owns its body and collider. Caller's thread only.

#include "FractylPhysics/FtAPI.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class IFtBody;
class IFtCollider;

class FT_API IFtEntity
{
public:
    virtual ~IFtEntity() = default;
    /// A material registered by its "materialtype" name.
    virtual void SetMaterial(const char* name) = 0;
    virtual void SetBody(IFtBody* body) = 0;
    virtual void SetCollider(IFtCollider* collider) = 0;
    /// To the body, then to the collider, whichever exist.
    virtual void SetPosition(const glm::vec3& p) = 0;
    virtual void SetOrientation(const glm::quat& q) = 0;
    /// Puts collider and body into the world; a second call does nothing.
    virtual void Finalize() = 0;
};
