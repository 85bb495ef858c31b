#pragma once
// A stepping world for the cloth and finite-element tests: the step tests' world with materials
// for soft bodies, mesh files written through nglib, and cloth files.

#include "FractylPhysics/ClothManager.h"
#include "FractylPhysics/FEM.h"
#include "FractylPhysics/FEMManager.h"
#include "Tests/FractylPhysics/MeshFixtures.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

#include <cmath>
#include <string>

namespace SoftBodyTesting
{
using namespace Fractyl;

/// Densities 1000 (1 here) and young's moduli 1e6 (1000 here), unless the name says otherwise;
/// brittle breaks at a separation of 1.
inline const char* kMaterials = R"(<Materials>
  <Material><float name="density">1000</float><float name="young's modulus">1000000</float>
    <float name="poisson's ratio">0.3</float><string name="materialtype">rubber</string></Material>
  <Material><float name="density">1000</float><float name="young's modulus">1000000</float>
    <float name="poisson's ratio">0.3</float><float name="plastic yield">0.001</float>
    <float name="plastic creep">50</float><float name="plastic max">0.02</float>
    <string name="materialtype">putty</string></Material>
  <Material><float name="density">1000</float><float name="young's modulus">1000000</float>
    <float name="poisson's ratio">0.5</float><string name="materialtype">incompressible</string></Material>
  <Material><float name="young's modulus">1000000</float>
    <string name="materialtype">weightless</string></Material>
  <Material><float name="density">100000</float><float name="young's modulus">1000000000</float>
    <float name="poisson's ratio">0.3</float><string name="materialtype">stiff</string></Material>
  <Material><float name="density">1000</float><float name="young's modulus">1000000</float>
    <float name="poisson's ratio">0.3</float><float name="toughness">1</float>
    <string name="materialtype">brittle</string></Material>
</Materials>)";

inline const char* kResources = R"(<Resources>
  <Resource type="MaterialFile"><string name="file">SoftMaterials.xml</string></Resource>
</Resources>)";

/// A cloth file of the given grid; density and the constraints' settings as the tests use them.
inline std::string ClothXml(int width, int height, float distance, const char* density = "1000000")
{
    std::string xml = "<Cloths><Cloth type=\"SoftConstraintCloth\">";
    xml += "<int name=\"width\">" + std::to_string(width) + "</int>";
    xml += "<int name=\"height\">" + std::to_string(height) + "</int>";
    xml += "<float name=\"distance\">" + std::to_string(distance) + "</float>";
    if (density)
        xml += std::string("<float name=\"density\">") + density + "</float>";
    xml += "<float name=\"dampingRatio\">0.5</float><float name=\"frequency\">30</float>";
    return xml + "</Cloth></Cloths>";
}

inline bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class SoftBodyTest : public StepTesting::StepTest
{
protected:
    void SetUp() override
    {
        StepTest::SetUp();
        m_dir.Write("SoftResources.xml", kResources);
        m_dir.Write("SoftMaterials.xml", kMaterials);
        LoadResourceList("SoftResources.xml");
    }

    /// The mesh written to a file of that name, then made a body of that material.
    Fractyl::FEM* MakeBody(const MeshFixtures::Mesh& mesh, const char* material = "rubber",
                           const std::string& file = "body.vol")
    {
        MeshFixtures::Save(mesh, (m_dir.Path() / file).string());
        return static_cast<Fractyl::FEM*>(CreateFractylFEM(file.c_str(), material));
    }
    /// A cloth of that grid, centred at centre.
    Fractyl::SoftConstraintCloth* MakeCloth(int width, int height, float distance,
                                            const glm::vec3& centre = glm::vec3(0.0f),
                                            const char* density = "1000000")
    {
        m_dir.Write("cloth.xml", ClothXml(width, height, distance, density));
        return static_cast<Fractyl::SoftConstraintCloth*>(CreateFractylCloth("cloth.xml", centre));
    }
    /// The world's log once the world is destroyed and the log closed.
    std::string LogAfterDestroy()
    {
        DestroyFractylPhysics();
        m_world = nullptr;
        return m_dir.Read("FtPhys.txt");
    }
};
} // namespace SoftBodyTesting
