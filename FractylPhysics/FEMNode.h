#pragma once
// A node of the pooled finite-element bodies (the fracturing islands): its state, its rows of the
// island's sparse stiffness and system matrices, the forces and tensor of fracture, and the
// elements that use it, all named by pool index. Lives in the node pool; not thread-safe.

#include "FractylPhysics/MatrixRow.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Fractyl
{
struct FEMNode
{
    static constexpr std::size_t kListRoom = 10; ///< room of the force and element lists when made

    FEMNode();

    /// Back to the state of a newly made node; the index and links stay.
    void Renew();
    /// Empties the element list and both matrix rows.
    void Reset();
    /// Takes the source's state (position, velocity, mass, offsets, force offset, fixed flag and
    /// island centre) with no force for this step or the next; lists, rows, visited and links stay.
    void CopyState(const FEMNode& source);
    /// Empties both force lists and zeroes the separation tensor.
    void ClearFractureData();

    bool visited = false;   ///< while on an island's node list
    MatrixRow stiffnessRow; ///< the node's row of the island's K, by column node index
    MatrixRow systemRow;    ///< its row of A, with the same columns
    glm::vec3 b{0.0f};      ///< right-hand side
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float mass = 0.0f;
    glm::vec3 restOffset{0.0f};       ///< from the island's centre of mass at rest
    glm::vec3 offset{0.0f};           ///< from the island's current centre of mass
    glm::vec3 externalForce{0.0f};    ///< acting during this step
    glm::vec3 forceOffset{0.0f};      ///< f0
    glm::vec3 forceAccumulator{0.0f}; ///< for the next step
    glm::vec3 islandCentre{0.0f};     ///< the centre of mass the node last saw
    glm::vec3 p{0.0f}, r{0.0f}, q{0.0f};
    bool fixed = false;
    std::vector<glm::vec3> tensileForces;
    std::vector<glm::vec3> compressiveForces;
    glm::mat3 separation{1.0f};
    std::vector<std::int32_t> elements; ///< element pool indices
    std::int32_t index = -1;
    std::int32_t prev = -1;
    std::int32_t next = -1;
};
} // namespace Fractyl
