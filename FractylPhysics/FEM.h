#pragma once
// A finite-element soft body: linear tetrahedra with stiffness warping and plasticity, stepped
// implicitly and solved by conjugate gradients over dense stiffness and system matrices. Built
// once from a volume mesh, owned and stepped by the finite-element manager; it collides with
// nothing. Its step runs on the thread that runs the manager; the rest on the caller's thread.

#include "FractylPhysics/IFtFEM.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/TetrahedronMath.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Fractyl
{
struct VolumeMesh;

/// A node of a body; plain data.
struct FEMBodyNode
{
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 restOffset{0.0f}; ///< x0: position minus the centre of mass at rest
    glm::vec3 offset{0.0f};     ///< u: position minus the current centre of mass
    float mass = 0.0f;
    glm::vec3 externalForce{0.0f};    ///< acting during this step
    glm::vec3 forceOffset{0.0f};      ///< f0: the elastic force of the rest shape, rotated
    glm::vec3 forceAccumulator{0.0f}; ///< for the next step
    glm::vec3 p{0.0f}, r{0.0f}, q{0.0f}; ///< conjugate gradients: direction, residual, A p
    bool fixed = false;
};

/// A tetrahedron of a body; plain data.
struct FEMBodyElement
{
    glm::vec3 centroid{0.0f};
    std::array<std::int32_t, 4> nodes{}; ///< slots A, B, C, D: the file's points p2, p3, p4, p1
    float volume = 0.0f;                 ///< signed
    float mass = 0.0f;
    Voigt plasticStrain{};
    ShapeGradients gradients;
    ElementStiffness ke{};
    glm::mat3 rotation{1.0f};
    glm::mat3 restEdgesInverse{1.0f};
};

class FEM final : public IFtFEM
{
public:
    FEM() = default;
    ~FEM() override = default;
    FEM(const FEM&) = delete;
    FEM& operator=(const FEM&) = delete;

    /// False, with the reason, when the mesh or material makes no body: non-finite elastic
    /// constants, no tetrahedron of usable volume, or a total mass that is not positive.
    bool BuildFromMesh(const VolumeMesh& mesh, const Material& material, std::string& error);
    /// One implicit step under gravity.
    void Step(float dt, const glm::vec3& gravity);

    const glm::vec3* GetNormals(int& count) override;
    const glm::vec3* GetPositions(int& count) override;
    const unsigned* GetIndices(int& triangleCount) override;
    const glm::vec2* GetTextureCoords(int& count) override;
    void SetPosition(const glm::vec3& p) override;
    bool ToggleNodeFixing(int node) override;
    bool ToggleStiffnessWarp() override { return m_stiffnessWarp = !m_stiffnessWarp; }
    void ApplyForceToNode(int node, const glm::vec3& force) override;

    // The phases of Step, in order; public for the tests and the benchmark.
    void ComputeRotations();
    void AssembleStiffness();
    void ComputeForces();
    void ApplyPlasticity(float dt);
    void AssembleSystem(float dt);
    /// Conjugate gradients on A v = b; returns the iterations run.
    int SolveVelocities();
    void Integrate(float dt, const glm::vec3& gravity);
    void UpdateCentre();
    void UpdateRenderArrays();

    std::vector<FEMBodyNode>& Nodes() { return m_nodes; }
    const std::vector<FEMBodyElement>& Elements() const { return m_elements; }
    std::size_t NodeCount() const { return m_nodes.size(); }
    const glm::mat3& K(std::size_t row, std::size_t column) const { return m_k[Block(row, column)]; }
    const glm::mat3& A(std::size_t row, std::size_t column) const { return m_a[Block(row, column)]; }
    const std::vector<glm::vec3>& RightHandSide() const { return m_b; }
    float TotalMass() const { return m_mass; }
    const glm::vec3& CentreOfMass() const { return m_centre; }
    int LastIterations() const { return m_lastIterations; }

    FEM* prev = nullptr; ///< in the manager's list
    FEM* next = nullptr;

private:
    std::size_t Block(std::size_t row, std::size_t column) const { return row * m_nodes.size() + column; }
    void BuildElements(const VolumeMesh& mesh);
    void BuildMasses();
    void BuildStiffnessPattern();
    void BuildRenderArrays();
    /// Sum over row i of K or A times v, over the blocks that can be non-zero.
    glm::vec3 RowProduct(const std::vector<glm::mat3>& matrix, std::size_t row, const glm::vec3 FEMBodyNode::*v) const;

    std::vector<glm::vec3> m_faceNormals; ///< one per surface triangle, not normalised
    std::vector<std::array<std::int32_t, 3>> m_triangles;
    std::vector<FEMBodyElement> m_elements;
    float m_mass = 0.0f;
    float m_inverseMass = 0.0f;
    Material m_material; ///< the values given at build
    ElasticConstants m_elastic;
    glm::vec3 m_centre{0.0f};
    bool m_stiffnessWarp = true;
    std::vector<glm::mat3> m_k; ///< n x n blocks, block (i, j) at i n + j
    std::vector<glm::mat3> m_a; ///< the system matrix, same shape
    std::vector<glm::vec3> m_b;
    std::vector<FEMBodyNode> m_nodes;
    /// Columns of the blocks of row i that elements reach, ascending, at m_rowStart[i] onwards. Every
    /// other block of K and A stays zero, so the products and sums skip them.
    std::vector<std::uint32_t> m_rowStart;
    std::vector<std::uint32_t> m_columns;
    int m_lastIterations = 0;

    std::vector<glm::vec3> m_renderNormals;
    std::vector<glm::vec3> m_renderPositions;
    std::vector<glm::vec2> m_textureCoords;
    std::vector<unsigned> m_indices;
};

/// Planar texture coordinates of triangles given as three points each: every triangle projects
/// along the axis its normal points most along (ties to the earlier axis), and each projection
/// group is scaled to [0, 1] over its own bounds.
void PlanarTextureCoords(std::span<const glm::vec3> points, std::span<const glm::vec3> faceNormals,
                         std::span<glm::vec2> out);
} // namespace Fractyl
