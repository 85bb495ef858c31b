#pragma once
// A particle of a cloth; plain data, owned by its cloth.

#include <glm/vec3.hpp>

namespace Fractyl
{
struct ClothParticle
{
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 force{0.0f};
    float mass = 0.0f;
    float inverseMass = 0.0f; ///< 0 while fixed, or when the cloth has no mass
    bool fixed = false;
    glm::vec3 velocityChange{0.0f}; ///< accumulated by the constraint iterations
};
} // namespace Fractyl
