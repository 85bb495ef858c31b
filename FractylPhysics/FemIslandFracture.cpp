// The fracture pass of an island: the stress of every element split into its tensile and
// compressive parts, a separation tensor per node, the split of the one node whose separation
// exceeds the toughness by the most, the crack faces it opens, and the corners it leaves hanging.
// Splitting allocates nodes, which may move every node of the pool, so nodes are named by index
// and fetched again after every allocation.

#include "FractylPhysics/EigenDecomposition.h"
#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/FemIsland.h"
#include "FractylPhysics/FemIslandSet.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace Fractyl
{
namespace
{
/// An island of fewer elements than this never fractures.
constexpr std::size_t kFewestElementsToFracture = 4;

/// a aT / |a|; zero for the zero vector.
glm::mat3 Spread(const glm::vec3& a)
{
    const float length = glm::length(a);
    return length > 0.0f ? glm::outerProduct(a, a) / length : glm::mat3(0.0f);
}

/// The slot of the element holding the node, or -1.
int SlotOf(const FEMElement& e, std::int32_t node)
{
    for (int slot = 0; slot < 4; ++slot)
        if (e.nodes[slot] == node)
            return slot;
    return -1;
}

glm::vec3 Gradient(const ShapeGradients& g, int slot)
{
    return {g.x[slot], g.y[slot], g.z[slot]};
}

bool AnyNonZero(const glm::vec3& v)
{
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}
} // namespace

void FemIsland::Fracture(FemIslandSet& set)
{
    candidates.clear();
    if (elements.size() < kFewestElementsToFracture)
        return;
    FEMNodePool& pool = set.Nodes();
    FEMElementPool& elementPool = set.Elements();

    for (const std::int32_t index : nodes)
        pool[index].ClearFractureData();
    ComputeStress(pool, elementPool);
    SplitForces(pool, elementPool);
    FindCandidate(pool, elementPool);
    if (!candidates.empty())
        Split(set, candidates.front());
    if (changed)
        DetachCorners(set);
}

void FemIsland::ComputeStress(FEMNodePool& pool, FEMElementPool& elementPool) const
{
    for (const std::int32_t index : elements)
    {
        FEMElement& e = elementPool[index];
        const glm::mat3 rt = glm::transpose(e.fractureRotation);
        Voigt s{};
        for (int slot = 0; slot < 4; ++slot)
        {
            const FEMNode& node = pool[e.nodes[slot]];
            const glm::vec3 d = rt * node.offset - node.restOffset;
            for (int row = 0; row < 6; ++row)
                s[row] += glm::dot(e.stressMatrices[slot][row], d);
        }
        // xx, yy, zz, xy, xz, yz as a symmetric tensor.
        e.stress = glm::mat3(s[0], s[3], s[4], s[3], s[1], s[5], s[4], s[5], s[2]);
    }
}

void FemIsland::SplitForces(FEMNodePool& pool, const FEMElementPool& elementPool) const
{
    for (const std::int32_t index : elements)
    {
        const FEMElement& e = elementPool[index];
        const EigenDecomposition eigen = Decompose(e.stress);
        glm::mat3 tensile(0.0f), compressive(0.0f);
        for (int k = 0; k < 3; ++k)
        {
            const glm::mat3 spread = Spread(eigen.vectors[k]);
            tensile += std::max(eigen.values[k], 0.0f) * spread;
            compressive += std::min(eigen.values[k], 0.0f) * spread;
        }
        for (int slot = 0; slot < 4; ++slot)
        {
            FEMNode& node = pool[e.nodes[slot]];
            const glm::vec3 b = Gradient(e.gradients, slot);
            if (const glm::vec3 t = tensile * b; AnyNonZero(t))
                node.tensileForces.push_back(e.fractureRotation * t);
            if (const glm::vec3 c = compressive * b; AnyNonZero(c))
                node.compressiveForces.push_back(e.fractureRotation * c);
        }
    }
}

void FemIsland::FindCandidate(FEMNodePool& pool, const FEMElementPool& elementPool)
{
    const float toughness = elementPool[elements.front()].material.toughness;
    bestFracture = -1.0f;
    for (const std::int32_t index : nodes)
    {
        FEMNode& node = pool[index];
        // A fixed node never splits, whatever the toughness.
        if (node.fixed)
            continue;

        glm::mat3 separation(0.0f);
        glm::vec3 tensileSum(0.0f), compressiveSum(0.0f);
        for (const glm::vec3& f : node.tensileForces)
        {
            separation += Spread(f);
            tensileSum += f;
        }
        for (const glm::vec3& f : node.compressiveForces)
        {
            separation -= Spread(f);
            compressiveSum += f;
        }
        if (!node.tensileForces.empty())
            separation -= Spread(tensileSum);
        if (!node.compressiveForces.empty())
            separation += Spread(compressiveSum);
        node.separation = 0.5f * separation;

        // The largest eigenvalue; ties go to the later one.
        const EigenDecomposition eigen = Decompose(node.separation);
        const std::array<float, 3>& l = eigen.values;
        const int largest = l[0] > l[1] ? (l[0] > l[2] ? 0 : 2) : (l[1] > l[2] ? 1 : 2);
        const float value = l[largest];
        if (!(value > toughness))
            continue;
        if (candidates.empty())
            candidates.push_back({index, eigen.vectors[largest]});
        else if (value > bestFracture)
            candidates.front() = {index, eigen.vectors[largest]};
        else
            continue;
        bestFracture = value;
    }
}

void FemIsland::Split(FemIslandSet& set, const FractureCandidate& candidate)
{
    FEMNodePool& pool = set.Nodes();
    FEMElementPool& elementPool = set.Elements();
    changed = true;

    // The node gives up its elements to sort them between itself and a new node.
    const std::int32_t node = candidate.node;
    const std::vector<std::int32_t> around = pool[node].elements;
    pool[node].Reset();
    const std::int32_t fresh = pool.Allocate();
    pool[fresh].Reset();
    pool[fresh].CopyState(pool[node]);
    pool[node].mass = pool[fresh].mass = 0.0f;

    // Elements in front of the crack plane stay; the others take the new node.
    const glm::vec3 at = pool[node].position;
    for (const std::int32_t index : around)
    {
        FEMElement& e = elementPool[index];
        const int slot = SlotOf(e, node);
        const bool stays = glm::dot(e.centroid - at, candidate.normal) > 0.0f;
        FEMNode& owner = pool[stays ? node : fresh];
        owner.elements.push_back(index);
        owner.mass += e.mass * 0.25f;
        if (!stays && slot >= 0)
            e.nodes[slot] = fresh;
    }
    pool[fresh].visited = false;

    // One side empty: nothing splits.
    if (pool[fresh].elements.empty())
    {
        pool.Free(fresh);
        return;
    }
    if (pool[node].elements.empty())
    {
        for (const std::int32_t index : pool[fresh].elements)
        {
            FEMElement& e = elementPool[index];
            if (const int slot = SlotOf(e, fresh); slot >= 0)
                e.nodes[slot] = node;
            pool[node].elements.push_back(index);
        }
        pool[node].mass = pool[fresh].mass;
        pool[fresh].Reset();
        pool.Free(fresh);
        return;
    }

    changedNodes.push_back(fresh);
    changedNodes.push_back(node);
    FindCrackFaces(set, node, fresh);
}

void FemIsland::FindCrackFaces(FemIslandSet& set, std::int32_t node, std::int32_t fresh) const
{
    // A face of an element on one side whose other two nodes an element on the other side shares
    // opens: it becomes surface on both sides. Adding faces takes nothing from the node pool.
    const FEMNodePool& pool = set.Nodes();
    const FEMElementPool& elementPool = set.Elements();
    for (const std::int32_t g : pool[fresh].elements)
        for (const std::int32_t w : pool[node].elements)
        {
            const FEMElement& stay = elementPool[w];
            const FEMElement& move = elementPool[g];
            const int i = SlotOf(stay, node);
            const int j = SlotOf(move, fresh);
            if (i < 0 || j < 0)
                continue;
            int pairs[2][2];
            int found = 0;
            for (int l = 0; l < 4 && found < 2; ++l)
            {
                if (l == i)
                    continue;
                if (const int m = SlotOf(move, stay.nodes[l]); m >= 0)
                {
                    pairs[found][0] = l;
                    pairs[found][1] = m;
                    ++found;
                }
            }
            if (found < 2)
                continue;
            set.AddSurfaceTriangle(w, pairs[0][0], pairs[1][0], i);
            set.AddSurfaceTriangle(g, pairs[0][1], pairs[1][1], j);
        }
}

void FemIsland::DetachCorners(FemIslandSet& set) const
{
    // A corner of an element that three surface faces meet at hangs by its node alone: it gets a
    // node of its own.
    FEMNodePool& pool = set.Nodes();
    FEMElementPool& elementPool = set.Elements();
    const std::vector<SurfaceTriangle>& triangles = set.Triangles();
    for (const std::int32_t node : changedNodes)
    {
        if (pool[node].elements.size() < 2)
            continue;
        for (std::size_t k = 0; k < pool[node].elements.size(); ++k)
        {
            const std::int32_t o = pool[node].elements[k];
            const int slot = SlotOf(elementPool[o], node);
            if (slot < 0)
                continue;
            int faces = 0;
            for (const std::int32_t t : elementPool[o].faces)
            {
                const SurfaceTriangle& tri = triangles[static_cast<std::size_t>(t)];
                faces += tri.a == slot || tri.b == slot || tri.c == slot;
            }
            if (faces != 3)
                continue;

            // The entry moved into o's place is not looked at in this pass.
            pool[node].elements[k] = pool[node].elements.back();
            pool[node].elements.pop_back();
            const std::int32_t corner = pool.Allocate();
            FEMNode& detached = pool[corner];
            detached.Reset();
            detached.CopyState(pool[node]);
            detached.mass = 0.0f;
            detached.visited = false;
            detached.elements.push_back(o);
            elementPool[o].nodes[slot] = corner;
            const float quarter = elementPool[o].mass * 0.25f;
            detached.mass += quarter;
            pool[node].mass -= quarter;
        }
    }
}
} // namespace Fractyl
