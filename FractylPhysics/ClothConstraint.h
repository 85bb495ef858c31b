#pragma once
// A distance constraint between two particles of a cloth, solved on velocities: prepared once per
// step, then iterated, accumulating into the particles' velocity changes. Plain data with its two
// operations, owned by its cloth and used by the thread stepping it.

#include "FractylPhysics/ClothParticle.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Fractyl
{
struct ClothConstraint
{
    /// Jacobians, effective mass and the bias that pulls the length back to its rest length.
    void Prepare(const std::vector<ClothParticle>& particles);
    /// One Gauss-Seidel pass of this constraint.
    void Iterate(std::vector<ClothParticle>& particles);

    std::uint32_t particleA = 0; ///< index into the cloth's particles
    std::uint32_t particleB = 0;
    float deltaLambda = 0.0f;
    float lowerBound = 0.0f;
    float upperBound = 0.0f;
    float bias = 0.0f;
    float lambda = 0.0f;
    float effectiveMass = 0.0f; ///< 0 when neither particle can move, or they coincide
    glm::vec3 jacobianA{0.0f};
    glm::vec3 jacobianB{0.0f};
    glm::vec3 jacobianAInverseMass{0.0f};
    glm::vec3 jacobianBInverseMass{0.0f};
    float restLength = 0.0f;
    float frequency = 0.0f;
    float dampingRatio = 0.0f;
};
} // namespace Fractyl
