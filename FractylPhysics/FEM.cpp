/*
 * Simulates a deformable body of tetrahedra: linear elasticity measured in each element's own
 * rotated frame, plastic strain, and an implicit velocity step solved by conjugate gradients.
 * BuildFromMesh makes the elements, then lumped masses and rest offsets, then the stiffness that
 * depends on them. Step turns the current offsets into rotations, a global stiffness and forces,
 * solves for velocities, moves the nodes and refreshes the centre and render arrays. The offsets
 * from the centre link one step to the next: they are recomputed after the move and read by the
 * following step. Global matrices are stored dense but visited through a compressed row pattern.
 */
#include "FractylPhysics/FEM.h"

#include "FractylPhysics/VolumeMesh.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Fractyl
{
namespace
{
constexpr int kMaxIterations = 20;
constexpr int kMinIterations = 6; ///< the solve may end after iteration index 5
// An absolute limit, not relative to the load: 0.001 on the squared sum is a residual vector about
// 0.032 long.
constexpr float kResidualTolerance = 0.001f; ///< on the sum of squared residuals
} // namespace

// On false, error holds the reason and the body is left partly built, so it must not be stepped.
bool FEM::BuildFromMesh(const VolumeMesh& mesh, const Material& material, std::string& error)
{
    m_material = material;
    m_elastic = ElasticConstants::From(material.youngsModulus, material.poissonsRatio);
    if (!m_elastic.Finite())
    {
        error = "the material's young's modulus and poisson's ratio give no finite stiffness";
        return false;
    }

    m_nodes.assign(mesh.points.size(), FEMBodyNode{});
    for (std::size_t i = 0; i < mesh.points.size(); ++i)
        m_nodes[i].position = mesh.points[i];
    m_triangles = mesh.triangles;
    BuildElements(mesh);
    if (m_elements.empty())
    {
        error = "no tetrahedron has a usable volume";
        return false;
    }
    BuildMasses();
    // Written as a negated comparison so that a mass that is not a number is refused as well.
    if (!(m_mass > 0.0f) || !std::isfinite(m_mass))
    {
        error = "its total mass is not positive";
        return false;
    }

    const std::size_t n = m_nodes.size();
    // One 3x3 block for every pair of nodes, so memory grows with the square of the node count:
    // 1000 nodes take 36 MB per matrix. Blocks outside the pattern stay zero from here on.
    m_k.assign(n * n, glm::mat3(0.0f));
    m_a.assign(n * n, glm::mat3(0.0f));
    m_b.assign(n, glm::vec3(0.0f));
    BuildStiffnessPattern();

    // Element stiffness from the rest shape.
    for (FEMBodyElement& e : m_elements)
    {
        // Needs the rest offsets, which BuildMasses sets. They are taken from the centre, which
        // cancels out in the edges.
        e.restEdgesInverse = RestEdgesInverse(m_nodes[e.nodes[0]].restOffset, m_nodes[e.nodes[1]].restOffset,
                                              m_nodes[e.nodes[2]].restOffset, m_nodes[e.nodes[3]].restOffset);
        e.gradients = ShapeGradients::From(e.restEdgesInverse);
        ComputeElementStiffness(e.gradients, e.volume, m_elastic, e.ke);
        e.plasticStrain = {};
        e.rotation = glm::mat3(1.0f);
    }
    BuildRenderArrays();
    return true;
}

void FEM::BuildElements(const VolumeMesh& mesh)
{
    m_elements.reserve(mesh.tetrahedra.size());
    for (const std::array<std::int32_t, 4>& t : mesh.tetrahedra)
    {
        FEMBodyElement e;
        // Moving t[0] to the end is an odd permutation, so the element has the opposite
        // orientation to the mesh's tuple. Stiffness blocks, gradients and edges are all indexed
        // in this order.
        e.nodes = {t[1], t[2], t[3], t[0]};
        std::array<glm::vec3, 4> x;
        for (int k = 0; k < 4; ++k)
            x[k] = m_nodes[e.nodes[k]].position;
        e.volume = TetrahedronVolume(x[0], x[1], x[2], x[3]);
        // A node found only in skipped tetrahedra receives no mass and no stiffness from any
        // element.
        if (!UsableTetrahedron(x, e.volume))
            continue;
        e.centroid = (x[0] + x[1] + x[2] + x[3]) * 0.25f;
        e.mass = e.volume * m_material.density;
        m_elements.push_back(e);
    }
}

void FEM::BuildMasses()
{
    // Lumped: each element gives a quarter of its mass to each of its nodes.
    m_mass = 0.0f;
    glm::vec3 weighted(0.0f);
    for (const FEMBodyElement& e : m_elements)
    {
        m_mass += e.mass;
        // Weighting centroids by element mass gives the same centre as weighting nodes by their
        // lumped mass, because a centroid is the mean of its four nodes.
        weighted += e.mass * e.centroid;
        for (std::int32_t node : e.nodes)
            m_nodes[node].mass += e.mass * 0.25f;
    }
    // With no mass these divisions give no finite result; BuildFromMesh tests the mass right after
    // and refuses the body.
    m_inverseMass = 1.0f / m_mass;
    m_centre = weighted / m_mass;
    for (FEMBodyNode& node : m_nodes)
        node.restOffset = node.offset = node.position - m_centre;
}

// Compressed rows: the columns of row i are m_columns from m_rowStart[i] up to, not including,
// m_rowStart[i + 1]. A single tetrahedron gives row starts 0, 4, 8, 12, 16 and 16 columns.
void FEM::BuildStiffnessPattern()
{
    std::vector<std::vector<std::uint32_t>> rows(m_nodes.size());
    // The diagonal is entered by hand so that a node without elements still has the block
    // AssembleSystem adds its mass to.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        rows[i].push_back(static_cast<std::uint32_t>(i));
    for (const FEMBodyElement& e : m_elements)
        for (std::int32_t a : e.nodes)
            for (std::int32_t b : e.nodes)
                rows[a].push_back(static_cast<std::uint32_t>(b));

    m_rowStart.assign(1, 0);
    m_columns.clear();
    for (std::vector<std::uint32_t>& row : rows)
    {
        std::sort(row.begin(), row.end());
        // Nodes sharing several elements were entered once for each; a column left twice would be
        // counted twice by RowProduct.
        row.erase(std::unique(row.begin(), row.end()), row.end());
        m_columns.insert(m_columns.end(), row.begin(), row.end());
        m_rowStart.push_back(static_cast<std::uint32_t>(m_columns.size()));
    }
}

// Triangles share no vertices here, so each corner can carry its own face's normal and texture
// coordinates, and the indices simply count up.
void FEM::BuildRenderArrays()
{
    const std::size_t count = 3 * m_triangles.size();
    m_faceNormals.assign(m_triangles.size(), glm::vec3(0.0f));
    m_renderNormals.assign(count, glm::vec3(0.0f));
    m_renderPositions.assign(count, glm::vec3(0.0f));
    m_textureCoords.assign(count, glm::vec2(0.0f));
    m_indices.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_indices[i] = static_cast<unsigned>(i);
    UpdateRenderArrays();
    // Uses the positions and face normals just filled in. Done at build time and not in Step, so
    // the texture stays attached to the surface as the body deforms.
    PlanarTextureCoords(m_renderPositions, m_faceNormals, m_textureCoords);
}

// The order is fixed by the data: stiffness and forces need this step's rotations, plasticity adds
// to the external forces ComputeForces has just reset, and the system reads both.
void FEM::Step(float dt, const glm::vec3& gravity)
{
    ComputeRotations();
    AssembleStiffness();
    ComputeForces();
    ApplyPlasticity(dt);
    AssembleSystem(dt);
    m_lastIterations = SolveVelocities();
    Integrate(dt, gravity);
    UpdateCentre();
    UpdateRenderArrays();
}

void FEM::ComputeRotations()
{
    for (FEMBodyElement& e : m_elements)
    {
        if (!m_stiffnessWarp)
        {
            e.rotation = glm::mat3(1.0f);
            continue;
        }
        const glm::vec3& a = m_nodes[e.nodes[0]].offset;
        const glm::mat3 edges(m_nodes[e.nodes[1]].offset - a, m_nodes[e.nodes[2]].offset - a,
                              m_nodes[e.nodes[3]].offset - a);
        // Current edges times inverse rest edges is the element's deformation gradient, the
        // identity for an undeformed element; the warp rotation is taken from it. With warping off
        // the identity leaves the plain linear stiffness.
        e.rotation = WarpRotation(edges * e.restEdgesInverse);
    }
}

void FEM::AssembleStiffness()
{
    // Clearing the pattern's blocks is enough, as nothing is ever added outside them.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        for (std::uint32_t k = m_rowStart[i]; k < m_rowStart[i + 1]; ++k)
            m_k[Block(i, m_columns[k])] = glm::mat3(0.0f);

    // Only the pairs at or below the diagonal are computed; the others are their mirror.
    for (const FEMBodyElement& e : m_elements)
    {
        const glm::mat3& r = e.rotation;
        const glm::mat3 rt = glm::transpose(r);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                const std::size_t ni = static_cast<std::size_t>(e.nodes[i]);
                const std::size_t nj = static_cast<std::size_t>(e.nodes[j]);
                if (ni < nj)
                    continue;
                // Read from the right: turn world offsets back into the rest frame, apply the rest
                // stiffness, turn the resulting force forward again.
                const glm::mat3 block = r * e.ke[4 * i + j] * rt;
                m_k[Block(ni, nj)] += block;
                // Mirroring keeps the matrix exactly symmetric, which conjugate gradients rely on.
                if (ni != nj)
                    m_k[Block(nj, ni)] += glm::transpose(block);
            }
    }
}

void FEM::ComputeForces()
{
    for (FEMBodyNode& node : m_nodes)
    {
        // Applied forces are taken over and the accumulator emptied, so a force given to
        // ApplyForceToNode acts for one step.
        node.externalForce = node.forceAccumulator;
        node.forceAccumulator = glm::vec3(0.0f);
        node.forceOffset = glm::vec3(0.0f);
    }
    for (const FEMBodyElement& e : m_elements)
        for (int i = 0; i < 4; ++i)
        {
            glm::vec3 sum(0.0f);
            for (int j = 0; j < 4; ++j)
                sum += e.ke[4 * i + j] * m_nodes[e.nodes[j]].restOffset;
            // Holds minus the rotated stiffness times the rest offsets. Subtracted together with K
            // times the current offsets in AssembleSystem, it leaves an elastic force on the
            // displacement from rest alone, which is zero for a body that has merely turned.
            m_nodes[e.nodes[i]].forceOffset -= e.rotation * sum;
        }
}

void FEM::ApplyPlasticity(float dt)
{
    for (FEMBodyElement& e : m_elements)
    {
        const glm::mat3 rt = glm::transpose(e.rotation);
        std::array<glm::vec3, 4> displacement;
        for (int k = 0; k < 4; ++k)
        {
            const FEMBodyNode& node = m_nodes[e.nodes[k]];
            // Displacement in the element's unrotated frame: an offset that is just the rotated
            // rest offset gives zero, so turning causes no strain.
            displacement[k] = rt * node.offset - node.restOffset;
        }
        UpdatePlasticStrain(e.plasticStrain, Strain(e.gradients, displacement), m_material.plasticYield,
                            m_material.plasticCreep, m_material.plasticMax, dt);
        // The plastic strain acts as a load on the right-hand side, so the stiffness matrix need
        // not change. It is computed in the rest frame and rotated into the world.
        for (int i = 0; i < 4; ++i)
            m_nodes[e.nodes[i]].externalForce +=
                e.rotation * (e.volume * StrainForce(e.gradients, i, m_elastic, e.plasticStrain));
    }
}

// One block row of matrix times a node field, with v choosing the field: offset, velocity or the
// search direction p.
glm::vec3 FEM::RowProduct(const std::vector<glm::mat3>& matrix, std::size_t row,
                          const glm::vec3 FEMBodyNode::*v) const
{
    glm::vec3 sum(0.0f);
    // The blocks of a row lie next to each other, so the column number indexes directly from the
    // row's first block.
    const glm::mat3* blocks = &matrix[Block(row, 0)];
    for (std::uint32_t k = m_rowStart[row]; k < m_rowStart[row + 1]; ++k)
    {
        const std::uint32_t column = m_columns[k];
        sum += blocks[column] * (m_nodes[column].*v);
    }
    return sum;
}

// Implicit Euler for the new velocity: (M (1 + kMassDamping dt) + dt² K) v' = M v + dt (external -
// offset force - K x). The dt² arises because the elastic force is taken at the end of the step,
// at x + dt v'.
void FEM::AssembleSystem(float dt)
{
    const float dt2 = dt * dt;
    const float damping = 1.0f + kMassDamping * dt;
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
    {
        FEMBodyNode& node = m_nodes[i];
        for (std::uint32_t k = m_rowStart[i]; k < m_rowStart[i + 1]; ++k)
        {
            const std::size_t block = Block(i, m_columns[k]);
            // Assigned, not added, so last step's system is overwritten before the mass goes onto
            // the diagonal.
            m_a[block] = dt2 * m_k[block];
        }
        glm::mat3& diagonal = m_a[Block(i, i)];
        for (int c = 0; c < 3; ++c)
            diagonal[c][c] += node.mass * damping;
        m_b[i] = node.mass * node.velocity +
                 dt * (node.externalForce - node.forceOffset - RowProduct(m_k, i, &FEMBodyNode::offset));
    }
}

// Conjugate gradients, started from the current velocities, which are near the answer when little
// changes in a step. Returns the number of iterations used.
int FEM::SolveVelocities()
{
    // Fixed nodes keep p and r at 0: they neither move nor feed the sums.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
    {
        FEMBodyNode& node = m_nodes[i];
        node.r = node.p = node.fixed ? glm::vec3(0.0f) : m_b[i] - RowProduct(m_a, i, &FEMBodyNode::velocity);
    }

    for (int iteration = 0; iteration < kMaxIterations; ++iteration)
    {
        float residual = 0.0f, curvature = 0.0f;
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
        {
            FEMBodyNode& node = m_nodes[i];
            if (node.fixed)
                continue;
            // Every q must come from the same set of directions, so p is not changed until this
            // pass over the nodes is complete.
            node.q = RowProduct(m_a, i, &FEMBodyNode::p);
            residual += glm::dot(node.r, node.r);
            curvature += glm::dot(node.p, node.q);
        }

        // In a body already in balance residual and curvature are both 0, and a plain 0/0 would
        // spread through all the velocities.
        const float alpha = residual / GuardedDivisor(curvature);
        float nextResidual = 0.0f;
        for (FEMBodyNode& node : m_nodes)
        {
            if (node.fixed)
                continue;
            node.velocity += alpha * node.p;
            node.r -= alpha * node.q;
            nextResidual += glm::dot(node.r, node.r);
        }
        // Index 5 is the sixth iteration, so 6 is the smallest count returned.
        if (iteration + 1 >= kMinIterations && nextResidual < kResidualTolerance)
            return iteration + 1;

        // Mixes in the old direction so that the new one is conjugate to it with respect to the
        // matrix.
        const float beta = nextResidual / GuardedDivisor(residual);
        for (FEMBodyNode& node : m_nodes)
            if (!node.fixed)
                node.p = node.r + beta * node.p;
    }
    // Reaching the limit is not reported as a failure; the velocities stay as the last iteration
    // left them.
    return kMaxIterations;
}

void FEM::Integrate(float dt, const glm::vec3& gravity)
{
    const glm::vec3 gdt = gravity * dt;
    for (FEMBodyNode& node : m_nodes)
    {
        if (node.fixed)
            continue;
        // Gravity is no part of the solved system; the next solve meets it through the velocities.
        node.velocity += gdt;
        node.position += node.velocity * dt + 0.5f * dt * gdt;
    }
}

// Must follow any change of node positions, since rotations, forces and plasticity work on the
// offsets set here. Element masses never change after the build, so the stored inverse mass still
// holds.
void FEM::UpdateCentre()
{
    glm::vec3 weighted(0.0f);
    for (FEMBodyElement& e : m_elements)
    {
        e.centroid = (m_nodes[e.nodes[0]].position + m_nodes[e.nodes[1]].position + m_nodes[e.nodes[2]].position +
                      m_nodes[e.nodes[3]].position) *
                     0.25f;
        weighted += e.mass * e.centroid;
    }
    m_centre = weighted * m_inverseMass;
    for (FEMBodyNode& node : m_nodes)
        node.offset = node.position - m_centre;
}

void FEM::UpdateRenderArrays()
{
    for (std::size_t t = 0; t < m_triangles.size(); ++t)
    {
        const glm::vec3& a = m_nodes[m_triangles[t][0]].position;
        const glm::vec3& b = m_nodes[m_triangles[t][1]].position;
        const glm::vec3& c = m_nodes[m_triangles[t][2]].position;
        // Not normalised: its length is twice the triangle's area, so legs of 1 and 2 at a right
        // angle give 2, and a collapsed triangle gives a zero vector.
        const glm::vec3 normal = glm::cross(b - a, c - a);
        m_faceNormals[t] = normal;
        m_renderPositions[3 * t] = a;
        m_renderPositions[3 * t + 1] = b;
        m_renderPositions[3 * t + 2] = c;
        m_renderNormals[3 * t] = m_renderNormals[3 * t + 1] = m_renderNormals[3 * t + 2] = normal;
    }
}

// The array belongs to the body and is rewritten in place by each Step; count is three per
// triangle.
const glm::vec3* FEM::GetNormals(int& count)
{
    count = static_cast<int>(m_renderNormals.size());
    return m_renderNormals.data();
}

const glm::vec3* FEM::GetPositions(int& count)
{
    count = static_cast<int>(m_renderPositions.size());
    return m_renderPositions.data();
}

// Gives the number of triangles; the array holds three times as many indices.
const unsigned* FEM::GetIndices(int& triangleCount)
{
    triangleCount = static_cast<int>(m_triangles.size());
    return m_indices.data();
}

const glm::vec2* FEM::GetTextureCoords(int& count)
{
    count = static_cast<int>(m_textureCoords.size());
    return m_textureCoords.data();
}

// Puts the body back into its rest shape around p, fixed nodes included. Velocities, plastic
// strain and the fixed flags are kept.
void FEM::SetPosition(const glm::vec3& p)
{
    for (FEMBodyNode& node : m_nodes)
        node.position = node.restOffset + p;
    m_centre = p;
    UpdateCentre();
    UpdateRenderArrays();
}

// Returns the node's new state; false also stands for an index out of range.
bool FEM::ToggleNodeFixing(int node)
{
    if (node < 0 || static_cast<std::size_t>(node) >= m_nodes.size())
        return false;
    bool& fixed = m_nodes[static_cast<std::size_t>(node)].fixed;
    return fixed = !fixed;
}

// Forces add up over calls until the next Step takes them; an index out of range is ignored.
void FEM::ApplyForceToNode(int node, const glm::vec3& force)
{
    if (node >= 0 && static_cast<std::size_t>(node) < m_nodes.size())
        m_nodes[static_cast<std::size_t>(node)].forceAccumulator += force;
}

// Each face is projected along the axis its normal is closest to, and each of the three groups is
// scaled to fill 0 to 1. points and out need three entries per face normal.
void PlanarTextureCoords(std::span<const glm::vec3> points, std::span<const glm::vec3> faceNormals,
                         std::span<glm::vec2> out)
{
    // The two axes each group projects onto: x onto (y, z), y onto (x, z), z onto (x, y).
    constexpr int kAxes[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    // Compares components with each other, so normals of any length will do. Ties go to x, then y:
    // (1, 1, 0) and a zero normal both fall in group 0.
    const auto group = [&](std::size_t t) {
        const glm::vec3 n = glm::abs(faceNormals[t]);
        if (n.x >= n.y && n.x >= n.z)
            return 0;
        return n.y >= n.z ? 1 : 2;
    };

    glm::vec2 low[3], high[3];
    for (int g = 0; g < 3; ++g)
    {
        // Bounds start inverted so that a group's first point sets both. A group without faces
        // keeps them, but is never read.
        low[g] = glm::vec2(FLT_MAX);
        high[g] = glm::vec2(-FLT_MAX);
    }
    for (std::size_t t = 0; t < faceNormals.size(); ++t)
    {
        const int g = group(t);
        for (std::size_t k = 3 * t; k < 3 * t + 3; ++k)
        {
            const glm::vec2 projected(points[k][kAxes[g][0]], points[k][kAxes[g][1]]);
            low[g] = glm::min(low[g], projected);
            high[g] = glm::max(high[g], projected);
        }
    }
    // A second pass, because a group's bounds are known only once all its faces have been seen.
    for (std::size_t t = 0; t < faceNormals.size(); ++t)
    {
        const int g = group(t);
        const glm::vec2 extent = high[g] - low[g];
        for (std::size_t k = 3 * t; k < 3 * t + 3; ++k)
        {
            const glm::vec2 projected(points[k][kAxes[g][0]], points[k][kAxes[g][1]]);
            // A group without extent along an axis (a line of points) maps to 0 there.
            const glm::vec2 offset = projected - low[g];
            // With a group spanning 2 to 6 along an axis, a point at 3 maps to 1 / 4 = 0.25.
            out[k] = glm::vec2(extent.x > 0.0f ? offset.x / extent.x : 0.0f,
                               extent.y > 0.0f ? offset.y / extent.y : 0.0f);
        }
    }
}
} // namespace Fractyl
