#pragma once
// Fracturing islands outside any world: the node and element pools with an island set over them,
// meshes handed over as nglib would read them from a file, and a rubber that breaks easily.

#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/FemIslandSet.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/VolumeMesh.h"
#include "Tests/FractylPhysics/MeshFixtures.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace IslandTesting
{
using namespace Fractyl;

constexpr float kStep = 1.0f / 120.0f;
const glm::vec3 kGravity(0.0f, 0.0f, -9.8f);

using MeshFixtures::ToVolumeMesh;

/// Density 1, young's modulus 1000, poisson's ratio 0.3, toughness 1.
inline Material Rubber()
{
    Material m;
    m.density = 1.0f;
    m.youngsModulus = 1000.0f;
    m.poissonsRatio = 0.3f;
    m.toughness = 1.0f;
    m.restitution = 0.25f;
    m.friction = 0.75f;
    return m;
}

class IslandTest : public ::testing::Test
{
protected:
    Fractyl::FemIsland& Make(const MeshFixtures::Mesh& mesh, const glm::vec3& position = glm::vec3(0.0f),
                             const Material& material = Rubber())
    {
        std::string error;
        Fractyl::FemIsland* island = m_set.CreateIsland(position, ToVolumeMesh(mesh), material, error);
        EXPECT_NE(nullptr, island) << error;
        return *island;
    }
    Fractyl::FEMNode& Node(std::int32_t index) { return m_nodes[index]; }
    Fractyl::FEMElement& Element(std::int32_t index) { return m_elements[index]; }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m_set.Update(kStep, kGravity);
    }
    float NodeMass(const std::vector<std::int32_t>& nodes)
    {
        float sum = 0.0f;
        for (std::int32_t n : nodes)
            sum += m_nodes[n].mass;
        return sum;
    }
    /// Every node of the island moved by the same map, as if the island had been deformed so.
    template <class Map> void Deform(Fractyl::FemIsland& island, Map map)
    {
        for (std::int32_t n : island.nodes)
            m_nodes[n].position = map(m_nodes[n].position);
        island.UpdateCentre(m_set);
    }

    Fractyl::FEMNodePool m_nodes;
    Fractyl::FEMElementPool m_elements;
    Fractyl::FemIslandSet m_set{m_nodes, m_elements};
};
} // namespace IslandTesting
