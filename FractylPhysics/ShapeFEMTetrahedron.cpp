/*
 * Answers shape queries straight from the current node positions of one element, so moving a node
 * changes the shape with nothing to update here. The element index has to be set before the
 * results mean anything.
 */
#include "FractylPhysics/ShapeFEMTetrahedron.h"

#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"

namespace Fractyl
{
std::array<glm::vec3, 4> ShapeFEMTetrahedron::Corners() const
{
    // Keeps the pools from being indexed with -1 before the fragment is set up.
    if (element < 0)
        return {};
    const FEMNodePool& nodes = *m_pools.nodes;
    const std::array<std::int32_t, 4>& n = (*m_pools.elements)[element].nodes;
    return {nodes[n[0]].position, nodes[n[1]].position, nodes[n[2]].position, nodes[n[3]].position};
}

glm::vec3 ShapeFEMTetrahedron::Support(const glm::vec3& direction, const Collider*) const
{
    const std::array<glm::vec3, 4> corners = Corners();
    return FarthestVertex(corners.data(), 4, direction);
}

glm::mat3 ShapeFEMTetrahedron::ComputeInertia(float, const Collider*) const
{
    return glm::mat3(0.0f);
}

float ShapeFEMTetrahedron::ComputeVolume(const Collider*) const
{
    return element < 0 ? 0.0f : (*m_pools.elements)[element].volume;
}

AABB ShapeFEMTetrahedron::ComputeAABB(const Collider*) const
{
    const std::array<glm::vec3, 4> x = Corners();
    // Taken per component from world-space corners, which spares the six support searches of the
    // common routine.
    return AABB::FromMinMax(glm::min(glm::min(x[0], x[1]), glm::min(x[2], x[3])),
                            glm::max(glm::max(x[0], x[1]), glm::max(x[2], x[3])));
}
} // namespace Fractyl
