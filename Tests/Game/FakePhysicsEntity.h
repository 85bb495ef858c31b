#pragma once
// A physics entity that only remembers where it was put and how it was turned, and counts the
// calls, so that tests can see what a routine hands to the physics library. Single-threaded.

#include "FractylPhysics/IFtEntity.h"

namespace Testing
{
class FakePhysicsEntity : public IFtEntity
{
public:
    void SetMaterial(const char*) override {}
    void SetBody(IFtBody*) override {}
    void SetCollider(IFtCollider*) override {}
    void SetPosition(const glm::vec3& p) override
    {
        position = p;
        ++positionCalls;
    }
    void SetOrientation(const glm::quat& q) override
    {
        orientation = q;
        ++orientationCalls;
    }
    void Finalize() override {}

    glm::vec3 position{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    int positionCalls = 0;
    int orientationCalls = 0;
};
} // namespace Testing
