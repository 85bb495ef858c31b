/*
 * Setters write their name and arguments as one line of text through Note and Number, and those
 * for linear velocity also change the stored value, so a routine that reads it back sees its own
 * writes. A test runs a frame, then calls Take to get that frame's lines and start the next one
 * empty.
 */
#pragma once
// A physics body that keeps its velocity and writes down every call made on it, so that tests
// can compare the calls a routine makes frame by frame. Single-threaded.

#include "FractylPhysics/IFtBody.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Testing
{
class FakeBody : public IFtBody
{
public:
    void SetLinearVelocity(const glm::vec3& v) override
    {
        velocity = v;
        Note("SetLinearVelocity", v);
    }
    void SetLinearVelocityX(float x) override
    {
        velocity.x = x;
        Note("SetLinearVelocityX", x);
    }
    void SetLinearVelocityY(float y) override
    {
        velocity.y = y;
        Note("SetLinearVelocityY", y);
    }
    void AddLinearVelocityZ(float z) override
    {
        // The log holds the amount added, not the sum: adding 2 to a velocity of 1 stores 3 and
        // notes 2.
        velocity.z += z;
        Note("AddLinearVelocityZ", z);
    }
    void SetLinearVelocityZ(float z) override
    {
        velocity.z = z;
        Note("SetLinearVelocityZ", z);
    }
    // Only noted: angular keeps its value, unlike the linear velocity.
    void SetAngularVelocity(const glm::vec3& w) override { Note("SetAngularVelocity", w); }
    void SetGravityScale(float s) override { Note("SetGravityScale", s); }
    void LockRotation() override { calls.push_back("LockRotation"); }
    void UnlockRotation() override { calls.push_back("UnlockRotation"); }
    bool IsStatic() override { return false; }
    glm::vec3 GetPosition() override { return glm::vec3(0.0f); }
    glm::quat GetOrientation() override { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
    // Points at the live member, so a write through it changes the velocity without leaving a line
    // in calls.
    glm::vec3* GetLinearVelocity() override { return &velocity; }
    glm::vec3* GetAngularVelocity() override { return &angular; }
    void AddForce(const glm::vec3& f) override { Note("AddForce", f); }

    /// The calls since the last Take, then forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping with an empty list returns the lines and clears calls in one step.
        taken.swap(calls);
        return taken;
    }

    glm::vec3 velocity{0.0f};
    glm::vec3 angular{0.0f};
    std::vector<std::string> calls;

private:
    static std::string Number(float value)
    {
        char text[32];
        // Six significant digits without trailing zeros keep expected texts short: 0.1f is written
        // as 0.1. The longest result fits well within 32 characters.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    void Note(const char* name, float value)
    {
        calls.push_back(std::string(name) + "(" + Number(value) + ")");
    }
    void Note(const char* name, const glm::vec3& v)
    {
        // No spaces after the commas, so an expected line reads like SetLinearVelocity(1,0,-2.5).
        calls.push_back(std::string(name) + "(" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ")");
    }
};
} // namespace Testing
