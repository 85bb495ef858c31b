#include "FractylPhysics/FemIslandSet.h"

#include "FractylPhysics/FEM.h"
#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/VolumeMesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Fractyl
{
namespace
{
/// The file's points p1..p4 in the slots of an element: p2, p3, p4, p1.
std::array<std::int32_t, 4> Slots(const std::array<std::int32_t, 4>& t)
{
    return {t[1], t[2], t[3], t[0]};
}
} // namespace

FemIslandSet::FemIslandSet(FEMNodePool& nodes, FEMElementPool& elements)
    : m_nodes(nodes), m_elements(elements)
{
    m_working.reserve(kIslandRoom);
    m_pending.reserve(kIslandRoom);
    m_triangles.reserve(kSurfaceRoom);
    m_normals.reserve(kSurfaceRoom);
    m_points.reserve(kSurfaceRoom);
    m_textureCoords.reserve(kSurfaceRoom);
}

FemIsland* FemIslandSet::CreateIsland(const glm::vec3& position, const VolumeMesh& mesh,
                                      const Material& material, std::string& error)
{
    // Everything is checked before the pools give anything: elements are never returned.
    std::vector<std::array<std::int32_t, 4>> kept;
    if (!UsableTetrahedra(mesh, material, kept, error))
        return nullptr;
    std::vector<std::int32_t> nodeOfPoint;
    FemIsland& island = ListNodesAndElements(mesh, kept, nodeOfPoint);
    AddSurface(mesh, nodeOfPoint);
    island.Initialise(*this, position, material);
    RefreshSurface();
    return &island;
}

bool FemIslandSet::UsableTetrahedra(const VolumeMesh& mesh, const Material& material,
                                    std::vector<std::array<std::int32_t, 4>>& kept, std::string& error)
{
    if (!ElasticConstants::From(material.youngsModulus, material.poissonsRatio).Finite())
    {
        error = "the material's young's modulus and poisson's ratio give no finite stiffness";
        return false;
    }
    kept.reserve(mesh.tetrahedra.size());
    float totalMass = 0.0f;
    for (const std::array<std::int32_t, 4>& t : mesh.tetrahedra)
    {
        const std::array<std::int32_t, 4> slots = Slots(t);
        const std::array<glm::vec3, 4> x = {mesh.points[slots[0]], mesh.points[slots[1]],
                                            mesh.points[slots[2]], mesh.points[slots[3]]};
        const float volume = TetrahedronVolume(x[0], x[1], x[2], x[3]);
        if (!UsableTetrahedron(x, volume))
            continue;
        kept.push_back(slots);
        totalMass += volume * material.density;
    }
    if (kept.empty())
    {
        error = "no tetrahedron has a usable volume";
        return false;
    }
    if (!(totalMass > 0.0f) || !std::isfinite(totalMass))
    {
        error = "its total mass is not positive";
        return false;
    }
    return true;
}

FemIsland& FemIslandSet::ListNodesAndElements(const VolumeMesh& mesh,
                                              const std::vector<std::array<std::int32_t, 4>>& kept,
                                              std::vector<std::int32_t>& nodeOfPoint)
{
    // Nodes of the points the elements use, in point order; a point no element uses is left out.
    nodeOfPoint.assign(mesh.points.size(), -1);
    for (const std::array<std::int32_t, 4>& slots : kept)
        for (const std::int32_t point : slots)
            nodeOfPoint[point] = 0;
    const std::size_t used = static_cast<std::size_t>(std::count(nodeOfPoint.begin(), nodeOfPoint.end(), 0));
    FemIsland& island = m_pending.emplace_back(used, kept.size());
    for (std::size_t point = 0; point < mesh.points.size(); ++point)
    {
        if (nodeOfPoint[point] == -1)
            continue;
        const std::int32_t index = m_nodes.Allocate();
        FEMNode& node = m_nodes[index];
        node.Renew();
        node.visited = true;
        node.position = mesh.points[point];
        nodeOfPoint[point] = index;
        island.nodes.push_back(index);
    }

    // Elements, each listed by its four nodes in slot order.
    for (const std::array<std::int32_t, 4>& slots : kept)
    {
        const std::int32_t index = m_elements.Allocate();
        FEMElement& e = m_elements[index];
        e.visited = true;
        for (int k = 0; k < 4; ++k)
        {
            e.nodes[k] = nodeOfPoint[slots[k]];
            m_nodes[e.nodes[k]].elements.push_back(index);
        }
        e.nodeCount = 4;
        island.elements.push_back(index);
    }
    return island;
}

void FemIslandSet::AddSurface(const VolumeMesh& mesh, const std::vector<std::int32_t>& nodeOfPoint)
{
    // Each mesh triangle belongs to the first element, in list order, that has its three nodes;
    // one that no element has is left out. A node lists its elements in list order.
    const std::size_t first = m_triangles.size();
    for (const std::array<std::int32_t, 3>& triangle : mesh.triangles)
    {
        const std::int32_t a = nodeOfPoint[triangle[0]], b = nodeOfPoint[triangle[1]],
                           c = nodeOfPoint[triangle[2]];
        if (a < 0 || b < 0 || c < 0)
            continue;
        for (const std::int32_t index : m_nodes[a].elements)
        {
            const std::array<std::int32_t, 4>& n = m_elements[index].nodes;
            const auto slot = [&](std::int32_t node)
            { return static_cast<int>(std::find(n.begin(), n.end(), node) - n.begin()); };
            const int sa = slot(a), sb = slot(b), sc = slot(c);
            if (sb < 4 && sc < 4)
            {
                AddSurfaceTriangle(index, sa, sb, sc);
                break;
            }
        }
    }

    // Planar texture coordinates over the new triangles alone.
    const std::size_t count = m_triangles.size() - first;
    std::vector<glm::vec3> faceNormals(count);
    for (std::size_t t = 0; t < count; ++t)
        faceNormals[t] = m_normals[3 * (first + t)];
    PlanarTextureCoords(std::span(m_points).subspan(3 * first), faceNormals,
                        std::span(m_textureCoords).subspan(3 * first));
}

void FemIslandSet::AddSurfaceTriangle(std::int32_t element, std::int32_t a, std::int32_t b, std::int32_t c)
{
    const std::int32_t triangle = static_cast<std::int32_t>(m_triangles.size());
    m_triangles.push_back({element, a, b, c});
    FEMElement& e = m_elements[element];
    e.AddFace(triangle, {&m_nodes, &m_elements});

    const glm::vec3 pa = m_nodes[e.nodes[a]].position, pb = m_nodes[e.nodes[b]].position,
                    pc = m_nodes[e.nodes[c]].position;
    const glm::vec3 normal = glm::cross(pb - pa, pc - pa);
    m_points.insert(m_points.end(), {pa, pb, pc});
    m_normals.insert(m_normals.end(), 3, normal);
    m_textureCoords.insert(m_textureCoords.end(), 3, glm::vec2(0.0f));
}

void FemIslandSet::Update(float dt, const glm::vec3& gravity)
{
    m_working.clear();
    Regroup();

    for (FemIsland& island : m_working)
    {
        island.Step(*this, dt, gravity);
        if (island.changed)
            Dissolve(island);
    }

    // The unchanged islands wait for the next step; the changed ones are regrouped then.
    for (FemIsland& island : m_working)
        if (!island.changed)
            m_pending.push_back(std::move(island));
    m_working.clear();
    RefreshSurface();
}

void FemIslandSet::Regroup()
{
    // Islands move rather than copy, so a step that changes nothing allocates nothing.
    for (FemIsland& island : m_pending)
        m_working.push_back(std::move(island));
    m_pending.clear();
    if (m_nodes.Count() == 0)
        return;

    // Every node that no island lists seeds one of the nodes and elements connected to it.
    m_stack.reserve(static_cast<std::size_t>(m_nodes.Count()) + 10);
    for (std::int32_t seed = m_nodes.Head(); seed != -1; seed = m_nodes[seed].next)
    {
        if (m_nodes[seed].visited)
            continue;
        FemIsland& island = m_working.emplace_back(kRegroupRoom, kRegroupRoom);
        Grow(island, seed);
        // Nodes whose elements all belong to islands already (a split after this step's
        // regrouping) make no island of their own: with no mass it could not move. They join
        // their elements at the next regrouping.
        if (island.elements.empty())
        {
            for (const std::int32_t node : island.nodes)
                m_nodes[node].visited = false;
            m_working.pop_back();
        }
    }
}

void FemIslandSet::Grow(FemIsland& island, std::int32_t seed)
{
    m_nodes[seed].visited = true;
    m_stack.push_back(seed);
    while (!m_stack.empty())
    {
        const std::int32_t f = m_stack.back();
        m_stack.pop_back();
        island.nodes.push_back(f);
        for (const std::int32_t index : m_nodes[f].elements)
        {
            FEMElement& e = m_elements[index];
            if (e.visited)
                continue;
            e.visited = true;
            island.elements.push_back(index);
            for (const std::int32_t node : e.nodes)
                if (!m_nodes[node].visited)
                {
                    m_nodes[node].visited = true;
                    m_stack.push_back(node);
                }
        }
    }
}

void FemIslandSet::Dissolve(FemIsland& island)
{
    // Its rows go too: they name the columns of the old topology.
    for (const std::int32_t index : island.nodes)
    {
        FEMNode& node = m_nodes[index];
        node.visited = false;
        node.stiffnessRow.clear();
        node.systemRow.clear();
    }
    for (const std::int32_t index : island.elements)
        m_elements[index].visited = false;
    island.nodes.clear();
    island.elements.clear();
}

void FemIslandSet::RefreshSurface()
{
    for (std::size_t t = 0; t < m_triangles.size(); ++t)
    {
        const SurfaceTriangle& triangle = m_triangles[t];
        const FEMElement& e = m_elements[triangle.element];
        const glm::vec3 pa = m_nodes[e.nodes[triangle.a]].position,
                        pb = m_nodes[e.nodes[triangle.b]].position,
                        pc = m_nodes[e.nodes[triangle.c]].position;
        m_points[3 * t] = pa;
        m_points[3 * t + 1] = pb;
        m_points[3 * t + 2] = pc;
        m_normals[3 * t] = m_normals[3 * t + 1] = m_normals[3 * t + 2] = glm::cross(pb - pa, pc - pa);
    }
}
} // namespace Fractyl
