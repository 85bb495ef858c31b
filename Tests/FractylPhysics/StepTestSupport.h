#pragma once
// A stepping world for the step, contact and joint tests: the physics tests' world with
// materials of chosen restitution and friction, and helpers that build and step bodies.

#include "FractylPhysics/FractylPhysics.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/RigidBody.h"
#include "Tests/FractylPhysics/PhysicsTestSupport.h"
#include "Tests/Support/TestSupport.h"

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace StepTesting
{
using namespace Fractyl;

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
        LoadResourceList("StepResources.xml");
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

/// FNV-1a over raw bytes: equal only when every bit is.
class BitHash
{
public:
    template <class T> void Add(const T& value)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ull;
};

/// A mixed scene on the ground: a pile of turned boxes, spheres and cylinders, a pyramid, a
/// trigger and three joints, whose every state and record of 600 steps is hashed.
class HashedScene : public StepTest
{
protected:
    void Build()
    {
        Make("box", {10, 10, 1}, {0, 0, -1}, "dead", true, false, Tag(0));
        const char* shapes[] = {"box", "sphere", "box", "cylinder", "pyramid"};
        const char* materials[] = {"dead", "bouncy", "slick", "grippy", "soft"};
        for (int i = 0; i < 60; ++i)
        {
            const int x = i % 4, y = (i / 4) % 4, z = i / 16;
            const glm::vec3 p(x * 1.3f - 2.0f + 0.05f * z, y * 1.3f - 2.0f - 0.03f * x, 0.7f + 1.4f * z);
            IFtEntity* e =
                Make(shapes[i % 5], {0.5f, 0.5f, 0.5f}, p, materials[i % 5], false, false, Tag(i + 1));
            e->SetOrientation(glm::normalize(glm::quat(1.0f, 0.1f * x, -0.07f * y, 0.05f * z)));
            m_bodies.push_back(Body(e));
        }
        Make("box", {1, 1, 0.5f}, {2, 2, 0.5f}, "dead", false, true, Tag(99));
        Join(e_positionJoint, 0, 1, {0.5f, 0, 0}, {-0.5f, 0, 0});
        Join(e_distanceJoint, 2, 3, {0, 0, 0}, {0, 0, 0.5f}, 1.0f);
        Join(e_revoluteJoint, 4, 5, {0, 1, 0});
    }

    /// Steps the scene and hashes every body's state and every record after each step.
    std::uint64_t Hash(int steps)
    {
        BitHash hash;
        for (int step = 0; step < steps; ++step)
        {
            Steps(1);
            for (const RigidBody* b = World().bodies.first; b; b = b->next)
            {
                hash.Add(b->position);
                hash.Add(b->orientation);
                hash.Add(b->linearVelocity);
                hash.Add(b->angularVelocity);
            }
            unsigned count = 0;
            const FtCollisionRecord* records = GetFtCollisionRecords(count);
            for (unsigned i = 0; i < count; ++i)
            {
                const FtCollisionRecord& r = records[i];
                hash.Add(reinterpret_cast<std::uintptr_t>(r.userDataA));
                hash.Add(reinterpret_cast<std::uintptr_t>(r.userDataB));
                for (bool flag : {r.hasBodyA, r.hasBodyB, r.isStaticA, r.isStaticB, r.isNewContact})
                    hash.Add(flag);
                hash.Add(r.contactNormal);
            }
        }
        return hash.Value();
    }

    std::vector<RigidBody*> m_bodies;

private:
    static void* Tag(std::uintptr_t i) { return reinterpret_cast<void*>(i + 1); }
    void Join(int type, int a, int b, const glm::vec3& anchorA, const glm::vec3& anchorB = {},
              float distance = 0)
    {
        FtJointDesc desc;
        desc.bodyA = m_bodies[a];
        desc.bodyB = m_bodies[b];
        desc.a = anchorA;
        desc.b = anchorB;
        desc.distance = distance;
        m_world->CreateJoint(&desc, type);
    }
};

/// The hash of 600 steps of HashedScene. Every change that makes the step faster must keep it:
/// same inputs, same bits.
constexpr std::uint64_t kHashedSceneBits = 0x8db57900ec137889ull;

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
