#pragma once
// The element mathematics of linear tetrahedral finite elements, shared by every finite-element
// body: elasticity constants, shape-function gradients, element stiffness, the stiffness-warp
// rotation and plastic strain. Pure functions; callable from any thread.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace Fractyl
{
/// Mass-proportional damping of the implicit step.
constexpr float kMassDamping = 0.7f;
/// Conjugate gradients divide by nothing nearer 0 than this.
constexpr float kSmallestDivisor = 1e-7f;

/// A divisor nearer 0 than the smallest allowed becomes that (positive) smallest one.
inline float GuardedDivisor(float divisor)
{
    return divisor < kSmallestDivisor && divisor > -kSmallestDivisor ? kSmallestDivisor : divisor;
}

/// The isotropic elasticity matrix D reduced to its three distinct entries.
struct ElasticConstants
{
    float d0 = 0.0f; ///< normal stress per normal strain of the same axis
    float d1 = 0.0f; ///< normal stress per normal strain of another axis
    float d2 = 0.0f; ///< shear stress per engineering shear strain

    static ElasticConstants From(float youngsModulus, float poissonsRatio);
    bool Finite() const;
};

/// Strain or stress in the order xx, yy, zz, xy, xz, yz (shears as engineering strains).
using Voigt = std::array<float, 6>;

/// Gradients of the four shape functions, as four x, four y and four z components.
struct ShapeGradients
{
    std::array<float, 4> x{}, y{}, z{};

    /// From the inverse of the rest edge matrix: its rows are the gradients of slots 1 to 3.
    static ShapeGradients From(const glm::mat3& restEdgesInverse);
};

/// D Bi of one slot: six rows (stresses xx, yy, zz, xy, xz, yz) of three columns (x, y, z).
using StressMatrix = std::array<glm::vec3, 6>;

/// Ke: 16 blocks, block (i, j) at 4i + j.
using ElementStiffness = std::array<glm::mat3, 16>;

/// The signed volume of the tetrahedron a, b, c, d (positive when b - a, c - a, d - a turn right).
float TetrahedronVolume(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
/// Whether a tetrahedron of that signed volume can be an element: slivers and inverted ones would
/// divide by (nearly) nothing.
bool UsableTetrahedron(const std::array<glm::vec3, 4>& corners, float volume);
/// The inverse of [e1 e2 e3] for the edges from a; rows (e2 x e3), (e3 x e1), (e1 x e2) over 6V.
glm::mat3 RestEdgesInverse(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
/// V x Bi^T D Bj for every pair of slots. Products are grouped so that Ke(j, i) is exactly the
/// transpose of Ke(i, j).
void ComputeElementStiffness(const ShapeGradients& g, float volume, const ElasticConstants& d,
                             ElementStiffness& ke);
/// The rotation of the deformation gradient F: its columns made orthonormal in order 0, 1, 2, the
/// last one turned when the result would mirror. Identity when F has collapsed.
glm::mat3 WarpRotation(const glm::mat3& deformation);
/// Strain of displacements d (already rotated back into the rest frame) of the four slots.
Voigt Strain(const ShapeGradients& g, const std::array<glm::vec3, 4>& d);
/// D Bi of one slot: the stress of a displacement of that slot's node.
StressMatrix ComputeStressMatrix(const ShapeGradients& g, int slot, const ElasticConstants& d);
/// Creep of the plastic strain towards the elastic strain beyond the yield, capped at the maximum.
void UpdatePlasticStrain(Voigt& plastic, const Voigt& total, float yield, float creep, float max, float dt);
/// Bi^T D e for slot i: the nodal force of a strain e before volume and rotation.
glm::vec3 StrainForce(const ShapeGradients& g, int slot, const ElasticConstants& d, const Voigt& e);
} // namespace Fractyl
