#pragma once
// A rectangular cloth: a grid of particles held by bend, structural and shear distance
// constraints, pulled by gravity and wind and solved by velocity iterations. Settings from Load
// and SetSize wait for the next Build, so the arrays always match the grid they were built for.
// Owned and stepped by the cloth manager; its step runs on the thread of the world's cloth
// phase, everything else on the caller's thread.

#include "FractylPhysics/ClothConstraint.h"
#include "FractylPhysics/ClothFile.h"
#include "FractylPhysics/ClothParticle.h"
#include "FractylPhysics/IFtCloth.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Fractyl
{
class ClothManager;

class SoftConstraintCloth final : public IFtCloth
{
public:
    static constexpr int kIterations = 10;

    /// Build lists the cloth with this manager.
    explicit SoftConstraintCloth(ClothManager& manager) : m_manager(manager) {}
    /// Leaves the manager's list.
    ~SoftConstraintCloth();
    SoftConstraintCloth(const SoftConstraintCloth&) = delete;
    SoftConstraintCloth& operator=(const SoftConstraintCloth&) = delete;

    void ToggleParticleFixing(int row, int column) override;
    const glm::vec3* GetNormals(int& count) override;
    const glm::vec3* GetPositions(int& count) override;
    const unsigned* GetIndices(int& triangleCount) override;
    const glm::vec2* GetTextureCoords(int& count) override;
    void SetPosition(const glm::vec3& centre) override;
    void SetSize(int width, int height, float spacing) override;
    void Load(const std::string& file) override;
    void Build() override;

    /// One step under the world's gravity and wind.
    void Step(float step, const glm::vec3& gravity, const glm::vec3& wind);

    const std::vector<ClothParticle>& Particles() const { return m_particles; }
    const std::vector<ClothConstraint>& Constraints() const { return m_constraints; }
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    float ParticleMass() const { return m_particleMass; }
    bool Listed() const { return m_listed; }

    SoftConstraintCloth* prev = nullptr; ///< in the manager's list
    SoftConstraintCloth* next = nullptr;

private:
    void LayOut();
    void BuildTriangles();
    void BuildTextureCoords();
    void BuildConstraints();
    void AddConstraint(std::uint32_t a, std::uint32_t b, float restLength, float frequency);
    void ApplyForces(float step, const glm::vec3& gravity, const glm::vec3& wind);
    void SolveConstraints();
    void UpdateNormals();

    ClothManager& m_manager;
    bool m_listed = false;
    ClothFile m_settings; ///< what Load and SetSize ask for, applied by Build

    // The grid as built.
    std::vector<ClothConstraint> m_constraints;
    std::vector<ClothParticle> m_particles; ///< row after row
    std::vector<glm::vec3> m_faceNormals;
    float m_shearRestLength = 0.0f;
    float m_bendRestLength = 0.0f;
    float m_spacing = 0.0f;
    float m_dampingRatio = 0.0f;
    float m_frequency = 0.0f;
    float m_particleMass = 0.0f;
    float m_particleInverseMass = 0.0f;
    float m_density = 0.0f;
    std::uint32_t m_width = 0; ///< columns
    std::uint32_t m_height = 0; ///< rows
    glm::vec3 m_centre{0.0f};
    std::vector<glm::vec3> m_vertexNormals;
    std::vector<glm::vec3> m_renderPositions;
    std::vector<glm::vec2> m_textureCoords;
    std::vector<unsigned> m_triangles; ///< three particle indices each
};
} // namespace Fractyl
