#pragma once
// What the gameplay benchmarks share: a scratch working folder with a design file, the Design
// loaded from it, and a physics body that only keeps its velocity. Main thread.

#include "Core/Design.h"
#include "FractylPhysics/IFtBody.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace Bench
{
/// Enters a fresh folder holding the design text (and the shipped physics resources); leaves
/// and removes it when destroyed.
class Scratch
{
public:
    explicit Scratch(const std::string& design)
    {
        std::random_device random;
        m_previous = std::filesystem::current_path();
        m_path = std::filesystem::temp_directory_path() / ("pt-bench-" + std::to_string(random()));
        std::filesystem::create_directories(m_path / "Levels");
        std::filesystem::create_directories(m_path / "Scripts/BehaviorTrees");
        std::filesystem::copy(std::filesystem::path(PT_SHIPPED_DATA) / "Physics", m_path / "Physics");
        std::filesystem::current_path(m_path);
        std::ofstream("Levels/design.txt") << design;
        std::ofstream("Scripts/Vector.lua");
        m_design = std::make_unique<Design>();
        m_design->LoadDesign();
    }
    ~Scratch()
    {
        m_design.reset();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }

    Design& D() { return *m_design; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
    std::unique_ptr<Design> m_design;
};

/// A body that keeps its velocity and nothing else, so that a benchmark times its callers.
class VelocityBody : public IFtBody
{
public:
    void SetLinearVelocity(const glm::vec3& v) override { velocity = v; }
    void SetLinearVelocityX(float x) override { velocity.x = x; }
    void SetLinearVelocityY(float y) override { velocity.y = y; }
    void AddLinearVelocityZ(float z) override { velocity.z += z; }
    void SetLinearVelocityZ(float z) override { velocity.z = z; }
    void SetAngularVelocity(const glm::vec3& w) override { angular = w; }
    void SetGravityScale(float) override {}
    void LockRotation() override { angular = glm::vec3(0.0f); }
    void UnlockRotation() override {}
    bool IsStatic() override { return false; }
    glm::vec3 GetPosition() override { return glm::vec3(0.0f); }
    glm::quat GetOrientation() override { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
    glm::vec3* GetLinearVelocity() override { return &velocity; }
    glm::vec3* GetAngularVelocity() override { return &angular; }
    void AddForce(const glm::vec3&) override {}

    glm::vec3 velocity{0.0f};
    glm::vec3 angular{0.0f};
};
} // namespace Bench
