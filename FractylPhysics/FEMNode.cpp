/*
 * Renews, clears and copies pooled nodes while leaving their place in the pool, the index and list
 * links, as it was.
 */
#include "FractylPhysics/FEMNode.h"

namespace Fractyl
{
FEMNode::FEMNode()
{
    tensileForces.reserve(kListRoom);
    compressiveForces.reserve(kListRoom);
    elements.reserve(kListRoom);
}

void FEMNode::Renew()
{
    // The assignment below overwrites these three as well, so they are saved first.
    const std::int32_t ownIndex = index, previous = prev, following = next;
    *this = FEMNode();
    index = ownIndex;
    prev = previous;
    next = following;
}

void FEMNode::Reset()
{
    elements.clear();
    stiffnessRow.clear();
    systemRow.clear();
}

void FEMNode::CopyState(const FEMNode& source)
{
    position = source.position;
    velocity = source.velocity;
    mass = source.mass;
    restOffset = source.restOffset;
    offset = source.offset;
    forceOffset = source.forceOffset;
    fixed = source.fixed;
    islandCentre = source.islandCentre;
    // Forces are not carried over: a node duplicated from another would otherwise have the same
    // push counted twice.
    externalForce = glm::vec3(0.0f);
    forceAccumulator = glm::vec3(0.0f);
}

void FEMNode::ClearFractureData()
{
    tensileForces.clear();
    compressiveForces.clear();
    separation = glm::mat3(0.0f);
}
} // namespace Fractyl
