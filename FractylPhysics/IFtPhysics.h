#pragma once
// The physics world as the caller sees it: set-up, resources, stepping switches and joints.
// Every operation is called from one thread; worker threads exist only inside Update.

#include "FractylPhysics/FtAPI.h"

#include <glm/vec3.hpp>

#include <cstddef>

class IFtBody;

enum FtJointType : int
{
    e_positionJoint = 1,
    e_distanceJoint = 2,
    e_fixedAngleJoint = 3,
    e_revoluteJoint = 4,
};

// What CreateJoint needs to tie two bodies together. Plain data, filled by the caller and copied
// by the joint it creates.
struct FtJointDesc
{
    IFtBody* bodyA = nullptr;
    IFtBody* bodyB = nullptr;
    glm::vec3 a{0.0f}; ///< anchor on body A, or the world axis of a revolute joint
    glm::vec3 b{0.0f}; ///< anchor on body B
    float distance = 0.0f;
};

static_assert(offsetof(FtJointDesc, bodyB) == sizeof(void*));
static_assert(offsetof(FtJointDesc, a) == 2 * sizeof(void*));
static_assert(offsetof(FtJointDesc, b) == 2 * sizeof(void*) + 12);
static_assert(offsetof(FtJointDesc, distance) == 2 * sizeof(void*) + 24);

class FT_API IFtPhysics
{
public:
    virtual ~IFtPhysics() = default;
    /// One frame: fixed steps from the accumulated time, then the debug pass.
    virtual void Update(float dt) = 0;
    /// 0 counts as 1.
    virtual void SetMaxSubSteps(unsigned n) = 0;
    virtual void Init() = 0;
    virtual void LoadResources(const char* file) = 0;
    /// Only Init reads the name.
    virtual void SetLogFile(const char* name) = 0;
    virtual void SetDebugDraw(bool on) = 0;
    /// Returns the new paused state.
    virtual bool TogglePause() = 0;
    virtual bool IsPaused() = 0;
    /// While paused, the next Update runs exactly one step.
    virtual void StepOnce() = 0;
    virtual void CreateJoint(const FtJointDesc* desc, int type) = 0;
    virtual void SetTimeStep(float step) = 0;
    virtual void SetThreadCount(int n) = 0;
};
