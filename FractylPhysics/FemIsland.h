#pragma once
// A fracturing finite-element soft body: a connected set of pooled tetrahedra and their nodes,
// named by pool index, stepped implicitly over sparse rows, and able to split one node per step.
// Held by value in the island set, which steps its islands one after another on the thread of
// the world's finite-element phase.

#include "FractylPhysics/IFemIsland.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Fractyl
{
class FEMElementPool;
class FEMNodePool;
class FemIslandSet;
struct Material;

/// The node to split and the normal of the crack plane through it.
struct FractureCandidate
{
    std::int32_t node;
    glm::vec3 normal;
};

/// The island set's switches as one step reads them.
struct IslandSwitches
{
    bool globalStiffnessWarp = true;
    bool fracture = false;
    bool plasticity = true;
    bool fractureStiffnessWarp = true;
};

class FemIsland final : public IFemIsland
{
public:
    static constexpr std::size_t kCandidateRoom = 3;

    /// Room for that many nodes and elements.
    FemIsland(std::size_t nodeRoom, std::size_t elementRoom);
    FemIsland(const FemIsland&) = default;
    FemIsland(FemIsland&&) = default;
    FemIsland& operator=(const FemIsland&) = default;
    FemIsland& operator=(FemIsland&&) = default;
    ~FemIsland() override = default;

    /// Material, rest shape, stiffness, masses and fragments of newly listed nodes and elements,
    /// with the centre of mass placed at position.
    void Initialise(FemIslandSet& set, const glm::vec3& position, const Material& material);
    /// Centroids, mass and centre; offsets follow the centre, and the fragments the elements.
    void UpdateCentre(FemIslandSet& set);
    /// One implicit step under gravity, then the fracture pass when it is switched on.
    void Step(FemIslandSet& set, float dt, const glm::vec3& gravity);
    /// Splits the node whose separation exceeds the toughness by the most, if any.
    void Fracture(FemIslandSet& set);

    // The phases of Step, in order; public for the tests and the benchmark.
    void ResetNodes(FEMNodePool& nodes) const;
    void ComputeRotations(const FEMNodePool& nodes, FEMElementPool& elements,
                          const IslandSwitches& switches) const;
    void AssembleStiffness(FEMNodePool& nodes, const FEMElementPool& elements) const;
    void ApplyPlasticity(FEMNodePool& nodes, FEMElementPool& elements, float dt) const;
    void AssembleSystem(FEMNodePool& nodes, float dt) const;
    void SolveVelocities(FEMNodePool& nodes) const;
    void Integrate(FEMNodePool& nodes, float dt, const glm::vec3& gravity) const;

    // The passes of Fracture, in order; public for the tests.
    void ComputeStress(FEMNodePool& nodes, FEMElementPool& elements) const;
    void SplitForces(FEMNodePool& nodes, const FEMElementPool& elements) const;
    void FindCandidate(FEMNodePool& nodes, const FEMElementPool& elements);
    /// Sorts the node's elements to either side of the crack plane, the far side onto a new node.
    void Split(FemIslandSet& set, const FractureCandidate& candidate);
    /// The faces between the elements of the two nodes of a split, added on both sides.
    void FindCrackFaces(FemIslandSet& set, std::int32_t node, std::int32_t newNode) const;
    void DetachCorners(FemIslandSet& set) const;

    std::vector<std::int32_t> nodes;           ///< node pool indices
    std::vector<std::int32_t> elements;        ///< element pool indices
    std::vector<FractureCandidate> candidates; ///< at most one after a fracture pass
    float bestFracture = -1.0f;                ///< the candidate's separation value
    glm::vec3 centre{0.0f};                    ///< of mass
    float mass = 0.0f;
    float inverseMass = 0.0f;
    bool changed = false;                   ///< a split changed the topology: regroup next step
    std::vector<std::int32_t> changedNodes; ///< the nodes of the split, new one first

private:
    // The phases of Initialise, in order.
    void BuildElements(FemIslandSet& set, const Material& material);
    void BuildMasses(FemIslandSet& set);
    void PlaceAt(FemIslandSet& set, const glm::vec3& position);
    void BuildRestShape(FemIslandSet& set);
    /// The island's mass from its nodes'; their centre of mass.
    glm::vec3 WeighNodes(const FEMNodePool& nodes);
};
} // namespace Fractyl
