#pragma once
// Small math helpers shared by shapes, colliders and bodies. Pure functions, any thread.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Fractyl
{
namespace FtMath
{
/// 1, -1 or 0 (also for a non-number); without branches, as support functions ask it of
/// directions pointing any way.
inline float Sign(float x)
{
    return static_cast<float>(static_cast<int>(x > 0.0f) - static_cast<int>(x < 0.0f));
}
/// T(position) * R(rotation) * S(scale).
glm::mat4 ComposeWorld(const glm::vec3& position, const glm::mat3& rotation, const glm::vec3& scale);
/// The inverse, or the zero matrix when m is singular or its inverse is not finite, so that no
/// infinity spreads.
glm::mat3 InverseOrZero(const glm::mat3& m);
glm::mat4 InverseOrZero(const glm::mat4& m);
/// 1 / x for a positive x whose inverse is finite, else 0.
float InverseOrZero(float x);
/// Every component a finite number above 0.
bool PositiveFinite(const glm::vec3& v);
/// A quaternion from its stored components, x, y, z, w.
inline glm::quat Quat(float x, float y, float z, float w)
{
    return glm::quat(w, x, y, z);
}
} // namespace FtMath
} // namespace Fractyl
