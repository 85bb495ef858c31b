#pragma once
// One point of contact between two bodies, as a tester hands it to the contact and as the
// contact keeps it in its manifold. Plain data; owned by whoever holds it, no threading rule.

#include <glm/vec3.hpp>

namespace Fractyl
{
struct ContactPoint
{
    glm::vec3 normal{0.0f}; ///< unit, from the contact's first body toward its second
    glm::vec3 pointA{0.0f}; ///< on the contact's first body, world space
    glm::vec3 pointB{0.0f}; ///< on the contact's second body, world space
    glm::vec3 localA{0.0f}; ///< pointA in the first body's collider frame
    glm::vec3 localB{0.0f}; ///< pointB in the second body's collider frame
    glm::vec3 tangent1{0.0f};
    glm::vec3 tangent2{0.0f};               ///< normal x tangent1
    glm::vec3 witnessA{0.0f};               ///< point found on the test's collider A; drawn only
    glm::vec3 witnessB{0.0f};               ///< point found on the test's collider B; drawn only
    float depth = 0.0f;                     ///< positive when the shapes overlap
    float impulses[3] = {0.0f, 0.0f, 0.0f}; ///< normal, tangent1, tangent2, kept for warm starting
};

/// The tangent basis rule: t1 from the two larger components of n, t2 = n x t1.
void TangentBasis(const glm::vec3& n, glm::vec3& t1, glm::vec3& t2);
} // namespace Fractyl
