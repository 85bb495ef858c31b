#pragma once
// A stepping world for the step, contact and joint tests: the physics tests' world with
// materials of chosen restitution and friction, and helpers that build and step bodies.

#include "FractylPhysics/FractylPhysics.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtPhysics.h"
#include "Tests/FractylPhysics/PhysicsTestSupport.h"
#include "FractylPhysics/RigidBody.h"
#include "Tests/Support/TestSupport.h"

#include <cmath>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace StepTesting
{
/// Materials named after their restitution; all of friction 0.5 and density 1000 (1 here).
inline const char* kMaterials = R"(<Materials>
  <Material><float name="restitution">0.8</float><float name="friction">0.5</float>
    <float name="density">1000</float><string name="materialtype">bouncy</string></Material>
  <Material><float name="restitution">0.2</float><float name="friction">0.5</float>
    <float name="density">1000</float><string name="materialtype">soft</string></Material>
  <Material><float name="restitution">0</float><float name="friction">0.5</float>
    <float name="density">1000</float><string name="materialtype">dead</string></Material>
  <Material><float name="restitution">0.2</float><float name="friction">0.25</float>
    <float name="density">1000</float><string name="materialtype">slick</string></Material>
  <Material><float name="restitution">0.8</float><float name="friction">1</float>
    <float name="density">1000</float><string name="materialtype">grippy</string></Material>
</Materials>)";

inline const char* kResources = R"(<Resources>
  <Resource type="MaterialFile"><string name="file">StepMaterials.xml</string></Resource>
</Resources>)";

/// The world of the physics tests with the materials above loaded as well.
class StepTest : public PhysicsTesting::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_dir.Write("StepResources.xml", kResources);
        m_dir.Write("StepMaterials.xml", kMaterials);
        m_world->LoadResources("StepResources.xml");
    }

    FtPhysics& World() { return *static_cast<FtPhysics*>(m_world); }
    static RigidBody* Body(IFtEntity* entity) { return static_cast<FtEntity*>(entity)->body; }
    /// A finalised entity whose collider echoes userData in records.
    IFtEntity* Make(const char* shape, const glm::vec3& scale, const glm::vec3& position,
                    const char* material = "dead", bool isStatic = false, bool bodyless = false,
                    void* userData = nullptr)
    {
        IFtEntity* entity = MakeEntity(shape, scale, position, material, isStatic, bodyless);
        static_cast<FtEntity*>(entity)->collider->SetUserData(userData);
        return entity;
    }
    /// The static ground: a box of half size 10 x 10 x 1 with its top at z = 0.
    IFtEntity* Ground(const char* material = "dead")
    {
        return Make("box", {10, 10, 1}, {0, 0, -1}, material, true);
    }
    /// Runs exactly n full steps at the default step.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m_world->Update(World().timeStep);
    }
};

inline bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Near with the expected value first.
inline ::testing::AssertionResult PhysicsNear(const glm::vec3& expected, const glm::vec3& actual,
                                              float tolerance = 1e-5f)
{
    return PhysicsTesting::Near(actual, expected, tolerance);
}
} // namespace StepTesting
