/*
 * Builds a tetrahedral soft body from pooled nodes and elements, then advances it with implicit
 * time steps. Initialise turns mesh positions into element stiffness, lumped masses and rest
 * offsets. Step turns each element's stiffness with its deformation, sums it into per-node sparse
 * rows, solves for new velocities and moves the nodes. The phases hand results on through fields
 * of the pooled nodes and elements, so their order matters. UpdateCentre closes the motion by
 * measuring offsets from the new centre of mass, which the fracture pass and the next step's
 * forces both read.
 */
#include "FractylPhysics/FemIsland.h"

#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/FemIslandSet.h"
#include "FractylPhysics/Material.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace Fractyl
{
namespace
{
/// Every island's solve runs this many iterations, with no early end.
constexpr int kIterations = 20;

// A snapshot by value: later changes to the Material do not reach elements already built. The
// squares are stored beside the limits they come from, so both must change together.
ElementMaterial CopyMaterial(const Material& m)
{
    ElementMaterial copy;
    copy.youngsModulus = m.youngsModulus;
    copy.poissonsRatio = m.poissonsRatio;
    copy.density = m.density;
    copy.elastic = ElasticConstants::From(m.youngsModulus, m.poissonsRatio);
    copy.plasticCreep = m.plasticCreep;
    copy.plasticYield = m.plasticYield;
    copy.plasticYieldSquared = m.plasticYield * m.plasticYield;
    copy.plasticMax = m.plasticMax;
    copy.plasticMaxSquared = m.plasticMax * m.plasticMax;
    copy.toughness = m.toughness;
    copy.restitution = m.restitution;
    copy.friction = m.friction;
    return copy;
}

// Slot order is kept, so entry k belongs to slot k of the element's gradients and stiffness
// blocks. The member pointer picks which node vector is read.
std::array<glm::vec3, 4> Corners(const FEMNodePool& nodes, const FEMElement& e, glm::vec3 FEMNode::*field)
{
    return {nodes[e.nodes[0]].*field, nodes[e.nodes[1]].*field, nodes[e.nodes[2]].*field,
            nodes[e.nodes[3]].*field};
}

/// Row times the field of the nodes its columns name, in column order.
glm::vec3 RowProduct(const MatrixRow& row, const FEMNodePool& nodes, glm::vec3 FEMNode::*field)
{
    const std::span<const std::int32_t> columns = row.Columns();
    const std::span<const glm::mat3> blocks = row.Blocks();
    glm::vec3 sum(0.0f);
    for (std::size_t k = 0; k < columns.size(); ++k)
        sum += blocks[k] * (nodes[columns[k]].*field);
    return sum;
}
} // namespace

FemIsland::FemIsland(std::size_t nodeRoom, std::size_t elementRoom)
{
    nodes.reserve(nodeRoom);
    elements.reserve(elementRoom);
    candidates.reserve(kCandidateRoom);
}

// The order matters: masses need the volumes, placing needs the rest offsets the masses give, and
// the rest edges are taken from those offsets. The nodes must arrive with mesh positions and zero
// mass.
void FemIsland::Initialise(FemIslandSet& set, const glm::vec3& position, const Material& material)
{
    BuildElements(set, material);
    ResetNodes(set.Nodes());
    BuildMasses(set);
    PlaceAt(set, position);
    BuildRestShape(set);
}

void FemIsland::BuildElements(FemIslandSet& set, const Material& material)
{
    // Every element takes the material and its stiffness from where its nodes are.
    for (const std::int32_t index : elements)
    {
        FEMElement& e = set.Elements()[index];
        e.material = CopyMaterial(material);
        const std::array<glm::vec3, 4> x = Corners(set.Nodes(), e, &FEMNode::position);
        e.volume = e.volumeCopy = TetrahedronVolume(x[0], x[1], x[2], x[3]);
        e.centroid = (x[0] + x[1] + x[2] + x[3]) * 0.25f;
        e.gradients = ShapeGradients::From(RestEdgesInverse(x[0], x[1], x[2], x[3]));
        ComputeElementStiffness(e.gradients, e.volume, e.material.elastic, e.ke);
        e.stiffnessReady = true;
    }
}

void FemIsland::BuildMasses(FemIslandSet& set)
{
    // Lumped masses: a quarter of each element's to each of its nodes.
    FEMNodePool& pool = set.Nodes();
    for (const std::int32_t index : elements)
    {
        // Masses add up, so a node shared by several elements gets a quarter from each. With
        // density 1000 and volume 0.004 the element weighs 4 and gives each corner 1.
        FEMElement& e = set.Elements()[index];
        e.mass = e.material.density * e.volume;
        e.inverseMass = 1.0f / e.mass;
        for (const std::int32_t node : e.nodes)
            pool[node].mass += e.mass * 0.25f;
    }

    // The rest shape about the centre of mass.
    const glm::vec3 c = WeighNodes(pool);
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = pool[index];
        node.restOffset = node.offset = node.position - c;
        node.islandCentre = c;
    }
}

void FemIsland::PlaceAt(FemIslandSet& set, const glm::vec3& position)
{
    centre = position;
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = set.Nodes()[index];
        node.position = node.restOffset + position;
        // Recording the new centre here leaves UpdateCentre only rounding to correct; with the
        // mesh's centre still stored, it would shift every rest offset by the whole move.
        node.islandCentre = position;
    }
    UpdateCentre(set);
}

void FemIsland::BuildRestShape(FemIslandSet& set)
{
    // The rest edges, the fragments in the world, and the stress of each slot's displacement.
    const FEMPools pools{&set.Nodes(), &set.Elements()};
    for (const std::int32_t index : elements)
    {
        FEMElement& e = set.Elements()[index];
        // Edges are differences of corners, so rest offsets serve as well as rest positions would.
        const std::array<glm::vec3, 4> x0 = Corners(set.Nodes(), e, &FEMNode::restOffset);
        e.restEdgesInverse = RestEdgesInverse(x0[0], x0[1], x0[2], x0[3]);
        e.SetUpFragment(pools);
        e.plasticStrain = {};
        for (int slot = 0; slot < 4; ++slot)
            e.stressMatrices[slot] = ComputeStressMatrix(e.gradients, slot, e.material.elastic);
    }
}

// Also sets mass and inverseMass. The total must be positive, since both results divide by it.
// Masses 1 and 3 at x = 0 and x = 4 give a centre at 12 / 4 = 3.
glm::vec3 FemIsland::WeighNodes(const FEMNodePool& pool)
{
    mass = 0.0f;
    glm::vec3 weighted(0.0f);
    for (const std::int32_t index : nodes)
    {
        mass += pool[index].mass;
        weighted += pool[index].mass * pool[index].position;
    }
    inverseMass = 1.0f / mass;
    return weighted / mass;
}

void FemIsland::UpdateCentre(FemIslandSet& set)
{
    FEMNodePool& pool = set.Nodes();
    FEMElementPool& elementPool = set.Elements();

    // Split sorts elements by these centroids, so they must follow every move before the fracture
    // pass runs.
    for (const std::int32_t index : elements)
    {
        FEMElement& e = elementPool[index];
        const std::array<glm::vec3, 4> x = Corners(pool, e, &FEMNode::position);
        e.centroid = (x[0] + x[1] + x[2] + x[3]) * 0.25f;
    }

    centre = WeighNodes(pool);

    // The rest shape stays where it is in the world: a uniform shift of an element's rest offsets
    // changes none of its forces.
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = pool[index];
        node.offset = node.position - centre;
        // If the centre goes from x = 2 to 2.5, a rest offset of 1 becomes 0.5, and both name the
        // world point 3. The old centre is kept per node, so this also holds for nodes regrouped
        // from another island.
        node.restOffset -= centre - node.islandCentre;
        node.islandCentre = centre;
    }

    for (const std::int32_t index : elements)
    {
        FEMElement& e = elementPool[index];
        e.islandMass = mass;
        e.UpdateFragment(pool);
    }
}

// Rotations come before the stiffness they turn, and plastic forces before the right-hand side
// that sums them. Fracture comes last because a split changes the topology the rows were built
// for; it sees the new offsets but the rotations found at the start of the step.
void FemIsland::Step(FemIslandSet& set, float dt, const glm::vec3& gravity)
{
    FEMNodePool& pool = set.Nodes();
    FEMElementPool& elementPool = set.Elements();
    ResetNodes(pool);
    ComputeRotations(pool, elementPool, set.switches);
    AssembleStiffness(pool, elementPool);
    if (set.switches.plasticity)
        ApplyPlasticity(pool, elementPool, dt);
    AssembleSystem(pool, dt);
    SolveVelocities(pool);
    Integrate(pool, dt, gravity);
    UpdateCentre(set);
    if (set.switches.fracture)
        Fracture(set);
}

void FemIsland::ResetNodes(FEMNodePool& pool) const
{
    // The rows keep their columns: a block no element touches this step stays zero, which adds
    // nothing to any product.
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = pool[index];
        // Forces gathered since the last step act in this one only; they must be taken before the
        // accumulator is cleared.
        node.externalForce = node.forceAccumulator;
        node.forceAccumulator = node.forceOffset = node.b = glm::vec3(0.0f);
        node.p = node.r = node.q = glm::vec3(0.0f);
        node.stiffnessRow.ZeroBlocks();
        node.systemRow.ZeroBlocks();
    }
}

void FemIsland::ComputeRotations(const FEMNodePool& pool, FEMElementPool& elementPool,
                                 const IslandSwitches& switches) const
{
    for (const std::int32_t index : elements)
    {
        FEMElement& e = elementPool[index];
        if (!switches.globalStiffnessWarp)
        {
            e.rotation = e.fractureRotation = glm::mat3(1.0f);
            continue;
        }
        const std::array<glm::vec3, 4> u = Corners(pool, e, &FEMNode::offset);
        // Current edges times the inverse rest edges give the deformation gradient, the identity
        // for an undeformed element; the element's rotation is drawn from it.
        e.rotation = WarpRotation(glm::mat3(u[1] - u[0], u[2] - u[0], u[3] - u[0]) * e.restEdgesInverse);
        e.fractureRotation = switches.fractureStiffnessWarp ? e.rotation : glm::mat3(1.0f);
    }
}

void FemIsland::AssembleStiffness(FEMNodePool& pool, const FEMElementPool& elementPool) const
{
    // Only the pairs at or below the diagonal are computed; the others are their mirror.
    for (const std::int32_t index : elements)
    {
        const FEMElement& e = elementPool[index];
        const glm::mat3& r = e.rotation;
        const glm::mat3 rt = glm::transpose(r);
        for (int i = 0; i < 4; ++i)
        {
            const std::int32_t ni = e.nodes[i];
            glm::vec3 rest(0.0f);
            for (int j = 0; j < 4; ++j)
            {
                const std::int32_t nj = e.nodes[j];
                // The rest sum needs all four columns, so it must stay ahead of the skip below.
                rest += e.ke[4 * i + j] * pool[nj].restOffset;
                // The test compares pool indices, not slots. For nodes 7 and 3, the block is
                // computed at row 7, column 3, and its transpose is added at row 3, column 7.
                if (ni < nj)
                    continue;
                const glm::mat3 block = r * e.ke[4 * i + j] * rt;
                pool[ni].stiffnessRow[nj] += block;
                if (ni != nj)
                    pool[nj].stiffnessRow[ni] += glm::transpose(block);
            }
            // With f0 = -R ke x0, the sum K x + f0 equals R ke (Rt x - x0), which vanishes for an
            // element that has only turned.
            pool[ni].forceOffset -= r * rest;
        }
    }
}

void FemIsland::ApplyPlasticity(FEMNodePool& pool, FEMElementPool& elementPool, float dt) const
{
    for (const std::int32_t index : elements)
    {
        FEMElement& e = elementPool[index];
        const glm::mat3 rt = glm::transpose(e.rotation);
        std::array<glm::vec3, 4> displacement;
        for (int k = 0; k < 4; ++k)
        {
            const FEMNode& node = pool[e.nodes[k]];
            // The displacement is measured in the element's unturned frame, so a pure rotation
            // does not count as strain.
            displacement[k] = rt * node.offset - node.restOffset;
        }
        UpdatePlasticStrain(e.plasticStrain, Strain(e.gradients, displacement), e.material.plasticYield,
                            e.material.plasticCreep, e.material.plasticMax, dt);
        // The force comes from the whole plastic strain, not this step's increase, because
        // external forces are replaced at every reset.
        for (int i = 0; i < 4; ++i)
            pool[e.nodes[i]].externalForce +=
                e.rotation * (e.volume * StrainForce(e.gradients, i, e.material.elastic, e.plasticStrain));
    }
}

// Backward Euler in the velocities: A = dt² K + m (1 + damping dt) and b = m v + dt (external - f0
// - K x). On one axis without damping, m = 2, dt = 0.01, K = 100, v = 1 and f0 + K x = 50 give A =
// 2.01, b = 1.5 and a new velocity of about 0.746.
void FemIsland::AssembleSystem(FEMNodePool& pool, float dt) const
{
    const float damping = 1.0f + kMassDamping * dt;
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = pool[index];
        // This overwrites the row, so the mass has to be added to the diagonal afterwards.
        node.systemRow.AssignScaled(node.stiffnessRow, dt * dt);
        glm::mat3& diagonal = node.systemRow[index];
        for (int c = 0; c < 3; ++c)
            diagonal[c][c] += node.mass * damping;
        node.b = node.mass * node.velocity + dt * (node.externalForce - node.forceOffset -
                                                   RowProduct(node.stiffnessRow, pool, &FEMNode::offset));
    }
}

// Conjugate gradients on A v = b, started from the current velocities. The method relies on A
// being symmetric, which the mirrored stiffness blocks provide.
void FemIsland::SolveVelocities(FEMNodePool& pool) const
{
    // Fixed nodes keep p and r at 0 from the reset: they neither move nor feed the sums.
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = pool[index];
        if (!node.fixed)
            node.r = node.p = node.b - RowProduct(node.systemRow, pool, &FEMNode::velocity);
    }

    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        float residual = 0.0f, curvature = 0.0f;
        for (const std::int32_t index : nodes)
        {
            FEMNode& node = pool[index];
            if (node.fixed)
                continue;
            // Every q needs the neighbours' p of the same iteration, so p may only change in a
            // later loop, once all products are done.
            node.q = RowProduct(node.systemRow, pool, &FEMNode::p);
            residual += glm::dot(node.r, node.r);
            curvature += glm::dot(node.p, node.q);
        }

        // With no early end the residual can reach zero before the last iteration, hence the
        // guarded divisors. For one unknown with A = 4 and r = p = 2, q is 8, alpha is 4 / 16 =
        // 0.25, and r drops to 0 at once.
        const float alpha = residual / GuardedDivisor(curvature);
        float nextResidual = 0.0f;
        for (const std::int32_t index : nodes)
        {
            FEMNode& node = pool[index];
            if (node.fixed)
                continue;
            node.velocity += alpha * node.p;
            node.r -= alpha * node.q;
            nextResidual += glm::dot(node.r, node.r);
        }

        const float beta = nextResidual / GuardedDivisor(residual);
        for (const std::int32_t index : nodes)
        {
            FEMNode& node = pool[index];
            if (!node.fixed)
                node.p = node.r + beta * node.p;
        }
    }
}

// Gravity enters after the solve, not through b, so mass damping does not act on it until the next
// step. Positions use the updated velocity: from rest, dt = 0.01 and gravity -10 give velocity
// -0.1 and a move of -0.001.
void FemIsland::Integrate(FEMNodePool& pool, float dt, const glm::vec3& gravity) const
{
    const glm::vec3 gdt = gravity * dt;
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = pool[index];
        if (node.fixed)
            continue;
        node.velocity += gdt;
        node.position += node.velocity * dt;
    }
}
} // namespace Fractyl
