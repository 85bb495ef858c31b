#pragma once
// A tetrahedron of the pooled finite-element bodies (the fracturing islands): its four nodes by
// pool index, its own copy of the material, its stiffness, plastic strain and stress, the surface
// triangles it carries, and the fragment through which an element on the surface collides. Lives
// in the element pool; not thread-safe.

#include "FractylPhysics/FEMPools.h"
#include "FractylPhysics/TetrahedronMath.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Fractyl
{
class Collider;
class FEMNodePool;
class RigidBodyProxyFEM;
class ShapeFEMTetrahedron;

/// The material values an element keeps for itself.
struct ElementMaterial
{
    float youngsModulus = 0.0f;
    float poissonsRatio = 0.0f;
    float density = 0.0f;
    ElasticConstants elastic;
    float plasticCreep = 0.0f;
    float plasticYield = 0.0f;
    float plasticYieldSquared = 0.0f;
    float plasticMax = 0.0f;
    float plasticMaxSquared = 0.0f;
    float toughness = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;
};

struct FEMElement
{
    static constexpr std::size_t kFaceRoom = 4; ///< room of the face list when made

    FEMElement();
    /// Takes the fragment out of the world: collider, body, then shape.
    ~FEMElement();
    FEMElement(FEMElement&&) noexcept;
    FEMElement& operator=(FEMElement&&) noexcept;

    /// Registers a surface triangle of the island set with the element; the first makes the
    /// fragment, which joins the world at once when the stiffness is ready.
    void AddFace(std::int32_t triangle, const FEMPools& pools);
    /// Puts the fragment into the world's collider list, broad phase and fragment bodies;
    /// nothing without a face.
    void SetUpFragment(const FEMPools& pools);
    /// The fragment's pose, mass, velocities and inertia from the nodes; nothing without one.
    void UpdateFragment(const FEMNodePool& nodes);

    bool visited = false; ///< while on an island's element list
    std::unique_ptr<Collider> fragmentCollider;
    std::unique_ptr<RigidBodyProxyFEM> fragmentBody;
    std::unique_ptr<ShapeFEMTetrahedron> fragmentShape;
    float islandMass = 0.0f;     ///< of the island that last moved it, for its fragment
    bool stiffnessReady = false; ///< once the element stiffness is computed
    glm::mat3 rotation{1.0f};    ///< R, of stiffness warping
    glm::mat3 restEdgesInverse{1.0f};
    glm::mat3 fractureRotation{1.0f}; ///< Rf, for the fracture stress
    float mass = 0.0f;
    float inverseMass = 0.0f;
    float volume = 0.0f;
    float volumeCopy = 0.0f;
    glm::vec3 centroid{0.0f};
    ShapeGradients gradients;
    ElementStiffness ke;
    ElementMaterial material;
    Voigt plasticStrain{};
    std::array<StressMatrix, 4> stressMatrices{};
    glm::mat3 stress{1.0f};            ///< sigma, symmetric
    std::vector<std::int32_t> faces;   ///< indices of its surface triangles
    std::array<std::int32_t, 4> nodes; ///< node pool indices, -1 until filled
    std::int32_t nodeCount = 0;        ///< slots filled so far
    std::int32_t index = -1;
    std::int32_t prev = -1;
    std::int32_t next = -1;
};
} // namespace Fractyl
