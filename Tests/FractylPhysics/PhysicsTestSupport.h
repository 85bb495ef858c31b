#pragma once
// Helpers for the physics tests: comparisons of glm values, a stand-alone collider placed in the
// world frame, and a fixture holding an initialised world with materials loaded from fixtures.

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/FractylPhysics.h"
#include "FractylPhysics/FtMath.h"
#include "Tests/Support/TestSupport.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PhysicsTesting
{
using namespace Fractyl;

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tolerance = 1e-5f)
{
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult Near(const glm::mat3& actual, const glm::mat3& expected,
                                       float tolerance = 1e-5f)
{
    for (int c = 0; c < 3; ++c)
        if (auto column = Near(actual[c], expected[c], tolerance); !column)
            return column << " in column " << c;
    return ::testing::AssertionSuccess();
}

inline glm::mat3 Diagonal(float x, float y, float z)
{
    glm::mat3 m(0.0f);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

/// A collider outside any world, with its shape, scale and pose and its world matrix up to date.
inline std::unique_ptr<Collider> PlacedCollider(Shape* shape, const glm::vec3& scale,
                                                const glm::vec3& position,
                                                const glm::quat& orientation = glm::quat(1, 0, 0, 0))
{
    auto collider = std::make_unique<Collider>(false);
    collider->shape = shape;
    collider->SetScale(scale);
    collider->SetPosition(position);
    collider->SetOrientation(orientation);
    collider->UpdateTransform(0.0f);
    return collider;
}

/// Material fixtures of the world tests.
inline const char* kResourceList = R"(<Resources>
  <Resource type="MaterialFile"><string name="file">Materials/metals.xml</string></Resource>
  <Resource type="materialfile"><string name="file">Materials/ignored.xml</string></Resource>
</Resources>)";

inline const char* kMetals = R"(<Materials>
  <Material>
    <float name="restitution">0.25</float>
    <float name="friction">0.5</float>
    <float name="density">2700</float>
    <float name="young's modulus">70000</float>
    <float name="poisson's ratio">0.33</float>
    <string name="materialtype">aluminium</string>
  </Material>
  <Material>
    <float name="density">1000</float>
    <string name="materialtype">water</string>
  </Material>
</Materials>)";

inline const char* kIgnored = R"(<Materials>
  <Material><string name="materialtype">ignored</string></Material>
</Materials>)";

/// An initialised world in a scratch folder with the fixture materials loaded.
class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.Write("Resources.xml", kResourceList);
        m_dir.Write("Materials/metals.xml", kMetals);
        m_dir.Write("Materials/ignored.xml", kIgnored);
        m_world = CreateFractylPhysics();
        m_world->Init();
        LoadResourceList("Resources.xml");
    }
    void TearDown() override { DestroyFractylPhysics(); }

    /// Loads a resource list into the world, and again into every rebuilt one.
    void LoadResourceList(const std::string& file)
    {
        m_resourceLists.push_back(file);
        m_world->LoadResources(file.c_str());
    }
    /// A fresh initialised world with the fixture's resource lists, as SetUp made the first.
    void Rebuild()
    {
        DestroyFractylPhysics();
        m_world = CreateFractylPhysics();
        m_world->Init();
        for (const std::string& file : m_resourceLists)
            m_world->LoadResources(file.c_str());
    }

    /// A finalised entity with a body (unless bodyless) and a collider of that shape.
    IFtEntity* MakeEntity(const char* shape, const glm::vec3& scale, const glm::vec3& position,
                          const char* material = "aluminium", bool isStatic = false, bool bodyless = false)
    {
        IFtEntity* entity = CreateFractylEntity();
        IFtCollider* collider = CreateFractylCollider();
        collider->SetShape(shape);
        collider->SetScale(scale);
        entity->SetMaterial(material);
        if (!bodyless)
            entity->SetBody(CreateFractylBody(isStatic));
        entity->SetCollider(collider);
        entity->SetPosition(position);
        entity->SetOrientation(glm::quat(1, 0, 0, 0));
        entity->Finalize();
        return entity;
    }

    Testing::ScratchDir m_dir;
    IFtPhysics* m_world = nullptr;
    std::vector<std::string> m_resourceLists; ///< in loading order
};
} // namespace PhysicsTesting
