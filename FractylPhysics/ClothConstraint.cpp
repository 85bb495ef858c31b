/*
 * Holds two cloth particles near their rest distance by changing velocities. Prepare fixes the
 * direction, masses and target speed for the step and clears the impulse, so it must run before
 * Iterate; repeated Iterate calls then see each other's work through the particles'
 * velocityChange.
 */
#include "FractylPhysics/ClothConstraint.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>

namespace Fractyl
{
namespace
{
/// Particles nearer than this have no direction between them; their constraint rests.
constexpr float kCoincident = 1e-12f;
} // namespace

void ClothConstraint::Prepare(const std::vector<ClothParticle>& particles)
{
    const ClothParticle& a = particles[particleA];
    const ClothParticle& b = particles[particleB];
    deltaLambda = lambda = 0.0f;
    lowerBound = -FLT_MAX;
    upperBound = FLT_MAX;

    const glm::vec3 d = b.position - a.position;
    const float length = glm::length(d);
    // Written as a negation so that a non-number length also ends up here; the zeros set below
    // give Iterate no impulse to apply.
    if (!(length > kCoincident))
    {
        jacobianA = jacobianB = jacobianAInverseMass = jacobianBInverseMass = glm::vec3(0.0f);
        effectiveMass = bias = 0.0f;
        return;
    }
    jacobianB = restLength * d / length;
    jacobianA = -jacobianB;
    jacobianAInverseMass = jacobianA * a.inverseMass;
    jacobianBInverseMass = jacobianB * b.inverseMass;
    const float k = glm::dot(jacobianA, jacobianAInverseMass) + glm::dot(jacobianB, jacobianBInverseMass);
    effectiveMass = k > 0.0f ? 1.0f / k : 0.0f;
    // A stretched link is pulled together, a compressed one pushed apart.
    bias = -0.5f * (length - restLength) - (glm::dot(jacobianA, a.velocity) + glm::dot(jacobianB, b.velocity));
}

void ClothConstraint::Iterate(std::vector<ClothParticle>& particles)
{
    ClothParticle& a = particles[particleA];
    ClothParticle& b = particles[particleB];
    // The running total is clamped, not the increment. With rest length 1, length 1.2, unit
    // inverse masses and no motion, bias is -0.1 and effective mass 0.5, so the total becomes
    // -0.05 and each particle closes in at 0.05.
    const float next = std::clamp(lambda + effectiveMass * (bias - glm::dot(jacobianA, a.velocityChange) -
                                                             glm::dot(jacobianB, b.velocityChange)),
                                  lowerBound, upperBound);
    deltaLambda = next - lambda;
    lambda = next;
    if (!a.fixed)
        a.velocityChange += jacobianAInverseMass * deltaLambda;
    if (!b.fixed)
        b.velocityChange += jacobianBInverseMass * deltaLambda;
}
} // namespace Fractyl
