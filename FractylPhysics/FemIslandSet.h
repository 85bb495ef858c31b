#pragma once
// Every fracturing finite-element island of the world, its four switches and one set of surface
// arrays over all islands. Islands are regrouped by connectivity wherever a fracture changed
// them, so the set rebuilds its list every step. Owned by the finite-element manager; Update runs
// on the thread of the world's finite-element phase, everything else on the caller's thread
// between updates.

#include "FractylPhysics/FemIsland.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Fractyl
{
class FEMElementPool;
class FEMNodePool;
struct VolumeMesh;

/// A triangle of the surface: three slots of one element.
struct SurfaceTriangle
{
    std::int32_t element;
    std::int32_t a, b, c;
};

class FemIslandSet
{
public:
    static constexpr std::size_t kIslandRoom = 10;
    static constexpr std::size_t kSurfaceRoom = 50;
    static constexpr std::size_t kRegroupRoom = 20; ///< of the node and element lists of a regrouped island

    /// The pools every island keeps its nodes and elements in; they outlive the set.
    FemIslandSet(FEMNodePool& nodes, FEMElementPool& elements);
    FemIslandSet(const FemIslandSet&) = delete;
    FemIslandSet& operator=(const FemIslandSet&) = delete;

    /// An island of the mesh in the material, centred at position and already on the surface;
    /// null, with the reason, and nothing allocated when they make none. The pointer names the
    /// island until the next Update or CreateIsland.
    FemIsland* CreateIsland(const glm::vec3& position, const VolumeMesh& mesh, const Material& material,
                            std::string& error);
    /// Regroups, steps every island, keeps the unchanged ones and refreshes the surface.
    void Update(float dt, const glm::vec3& gravity);
    /// A surface triangle of slots a, b, c of the element: registered with the element and
    /// appended to the arrays, with texture coordinates (0, 0).
    void AddSurfaceTriangle(std::int32_t element, std::int32_t a, std::int32_t b, std::int32_t c);

    FEMNodePool& Nodes() { return m_nodes; }
    FEMElementPool& Elements() { return m_elements; }
    /// The islands between steps: created since the last step, or kept from it.
    const std::vector<FemIsland>& Islands() const { return m_pending; }
    const std::vector<SurfaceTriangle>& Triangles() const { return m_triangles; }
    /// Three entries per triangle: triangle t owns 3t, 3t + 1 and 3t + 2.
    const std::vector<glm::vec3>& Normals() const { return m_normals; }
    const std::vector<glm::vec3>& Points() const { return m_points; }
    const std::vector<glm::vec2>& TextureCoords() const { return m_textureCoords; }

    IslandSwitches switches;

private:
    // The phases of CreateIsland, in order.
    /// The mesh's tetrahedra that can be elements, as the points of their slots; false, with the
    /// reason, when the mesh and material make no island.
    static bool UsableTetrahedra(const VolumeMesh& mesh, const Material& material,
                                 std::vector<std::array<std::int32_t, 4>>& kept, std::string& error);
    /// A pending island of new nodes and elements; nodeOfPoint names each point's node, or -1.
    FemIsland& ListNodesAndElements(const VolumeMesh& mesh,
                                    const std::vector<std::array<std::int32_t, 4>>& kept,
                                    std::vector<std::int32_t>& nodeOfPoint);
    /// Working islands: the pending ones, then one per group of connected nodes not yet listed.
    void Regroup();
    void Grow(FemIsland& island, std::int32_t seed);
    /// A changed island gives up its nodes and elements, to be regrouped in the next step.
    void Dissolve(FemIsland& island);
    /// The mesh's triangles on the elements that hold them, with their texture coordinates.
    void AddSurface(const VolumeMesh& mesh, const std::vector<std::int32_t>& nodeOfPoint);
    void RefreshSurface();

    FEMNodePool& m_nodes;
    FEMElementPool& m_elements;
    std::vector<FemIsland> m_working;
    std::vector<FemIsland> m_pending;
    std::vector<std::int32_t> m_stack; ///< node indices of the grouping
    std::vector<SurfaceTriangle> m_triangles;
    std::vector<glm::vec3> m_normals;
    std::vector<glm::vec3> m_points;
    std::vector<glm::vec2> m_textureCoords;
};
} // namespace Fractyl
