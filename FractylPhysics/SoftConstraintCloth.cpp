/*
 * Simulates a rectangular cloth as a grid of particles held together by soft distance constraints.
 * Load or SetSize fills the settings, and Build turns them into particles, triangles and
 * constraints and lists the cloth with its manager. Each Step applies gravity and wind to the
 * velocities, corrects them through the constraints, moves the particles and then renews the
 * normals, which the wind of the next step reads. Particles are stored row by row, so (i, j) is at
 * i * width + j in every per-particle array.
 */
#include "FractylPhysics/SoftConstraintCloth.h"

#include "FractylPhysics/ClothManager.h"
#include "FractylPhysics/PhysicsLog.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Fractyl
{
namespace
{
constexpr float kMassPerSpacing = 0.00254f; ///< particle mass per unit of spacing and density
constexpr float kGravityScale = 0.1f;
constexpr float kWindScale = 0.1f;
// Folding is resisted far less than stretching: a cloth frequency of 50 gives bend constraints 1
// and shear constraints 20.
constexpr float kBendFrequency = 0.02f; ///< of the cloth's frequency
constexpr float kShearFrequency = 0.4f;
/// A grid beyond this many particles is taken for a bad file, not a cloth.
constexpr std::uint64_t kMaxParticles = 1u << 20;
} // namespace

SoftConstraintCloth::~SoftConstraintCloth()
{
    // A cloth that was never built was never listed.
    if (m_listed)
        m_manager.Unlist(this);
}

void SoftConstraintCloth::Load(const std::string& file)
{
    m_settings.Load(file);
}

// Changes only the settings, so it shows after the next Build. The rest lengths are those of a
// flat grid: spacing 0.5 gives 1 for two cells in line and about 0.707 for a diagonal.
void SoftConstraintCloth::SetSize(int width, int height, float spacing)
{
    m_settings.columns = width;
    m_settings.rows = height;
    m_settings.distance = spacing;
    m_settings.bendRestLength = 2.0f * spacing;
    m_settings.shearRestLength = std::sqrt(2.0f * spacing * spacing);
}

void SoftConstraintCloth::Build()
{
    // The grid of the settings; one narrower than two particles has nothing to hold together.
    const std::uint64_t count = static_cast<std::uint64_t>(std::max(m_settings.columns, 0)) *
                                static_cast<std::uint64_t>(std::max(m_settings.rows, 0));
    // The product is formed in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits and pass
    // the limit. A grid that is too small is built empty without a message.
    const bool usable = m_settings.columns >= 2 && m_settings.rows >= 2 && count <= kMaxParticles;
    if (!usable && count > kMaxParticles)
        FtLogError("A cloth of %d x %d particles is too large; it is built empty", m_settings.columns,
                   m_settings.rows);
    m_width = usable ? static_cast<std::uint32_t>(m_settings.columns) : 0;
    m_height = usable ? static_cast<std::uint32_t>(m_settings.rows) : 0;
    m_spacing = m_settings.distance;
    m_bendRestLength = m_settings.bendRestLength;
    m_shearRestLength = m_settings.shearRestLength;
    m_density = m_settings.density;
    m_dampingRatio = m_settings.dampingRatio;
    m_frequency = m_settings.frequency;

    // Particles. Without mass (no density in the file) every particle stays where it is.
    const std::uint32_t particleCount = m_width * m_height;
    // The count cancels out, so a particle's mass depends on spacing and density only: both at 1
    // give 0.00254. The test for an empty grid avoids dividing zero by zero.
    m_particleMass = particleCount ? m_spacing * static_cast<float>(particleCount) * kMassPerSpacing * m_density /
                                         static_cast<float>(particleCount)
                                   : 0.0f;
    m_particleInverseMass = m_particleMass > 0.0f && std::isfinite(m_particleMass) ? 1.0f / m_particleMass : 0.0f;
    m_particles.assign(particleCount, ClothParticle{});
    for (ClothParticle& p : m_particles)
    {
        p.mass = m_particleMass;
        p.inverseMass = m_particleInverseMass;
    }
    // Must be sized before LayOut, which writes the positions to be shown as well as the
    // particles.
    m_renderPositions.assign(particleCount, glm::vec3(0.0f));
    m_vertexNormals.assign(particleCount, glm::vec3(0.0f));
    LayOut();

    BuildTriangles();
    BuildTextureCoords();
    // One normal per triangle, so the triangles have to exist first.
    m_faceNormals.assign(m_triangles.size() / 3, glm::vec3(0.0f));
    BuildConstraints();

    // Build may run again on the same cloth, and the flag keeps it from being listed twice.
    if (!m_listed)
    {
        m_manager.List(this);
        m_listed = true;
    }
    // Flips the first particle of every row. The particles were made anew above, so a rebuild does
    // not undo the flip of the one before.
    for (std::uint32_t i = 0; i < m_height; ++i)
        ToggleParticleFixing(static_cast<int>(i), 0);
}

// Lays the grid flat at the centre's height, columns towards +x and rows towards -z, and stops all
// motion. Which particles are fixed is left alone.
void SoftConstraintCloth::LayOut()
{
    const float left = m_centre.x - static_cast<float>(m_width) * 0.5f * m_spacing;
    const float top = m_centre.z + static_cast<float>(m_height) * 0.5f * m_spacing;
    for (std::uint32_t i = 0; i < m_height; ++i)
        for (std::uint32_t j = 0; j < m_width; ++j)
        {
            ClothParticle& p = m_particles[i * m_width + j];
            p.position = glm::vec3(left + static_cast<float>(j + 1) * m_spacing, m_centre.y,
                                   top - static_cast<float>(i + 1) * m_spacing);
            p.velocity = glm::vec3(0.0f);
            // Shown where it is from the start, not only after the first step.
            m_renderPositions[i * m_width + j] = p.position;
        }
}

void SoftConstraintCloth::BuildTriangles()
{
    m_triangles.clear();
    const std::uint32_t w = m_width;
    // Written as i + 1 < m_height because the values are unsigned: m_height - 1 would wrap round
    // for an empty cloth.
    for (std::uint32_t i = 0; i + 1 < m_height; ++i)
        for (std::uint32_t k = 0; k < w; ++k)
        {
            // Each particle adds the triangle down to its left and the one down to its right,
            // where they exist. With three columns the first row gives (0,3,1), (1,3,4), (1,4,2)
            // and (2,4,5), all wound the same way, so their normals agree on a flat cloth.
            if (k > 0)
                m_triangles.insert(m_triangles.end(), {i * w + k, (i + 1) * w + k - 1, (i + 1) * w + k});
            if (k + 1 < w)
                m_triangles.insert(m_triangles.end(), {i * w + k, (i + 1) * w + k, i * w + k + 1});
        }
}

void SoftConstraintCloth::BuildTextureCoords()
{
    m_textureCoords.assign(m_particles.size(), glm::vec2(0.0f));
    // Runs from 0 to 1 along both sides. The divisors cannot be zero here, since a cloth that is
    // not empty has at least two rows and two columns.
    for (std::uint32_t i = 0; i < m_height; ++i)
        for (std::uint32_t j = 0; j < m_width; ++j)
            m_textureCoords[i * m_width + j] = glm::vec2(static_cast<float>(j) / static_cast<float>(m_width - 1),
                                                         static_cast<float>(i) / static_cast<float>(m_height - 1));
}

void SoftConstraintCloth::AddConstraint(std::uint32_t a, std::uint32_t b, float restLength, float frequency)
{
    ClothConstraint c;
    c.particleA = a;
    c.particleB = b;
    c.restLength = restLength;
    c.frequency = frequency;
    c.dampingRatio = m_dampingRatio;
    m_constraints.push_back(c);
}

void SoftConstraintCloth::BuildConstraints()
{
    m_constraints.clear();
    const std::uint32_t w = m_width, h = m_height;
    const auto at = [w](std::uint32_t i, std::uint32_t j) { return i * w + j; };
    // Besides having nothing to link, such a grid would make w - 1 or w - 2 wrap round below.
    if (w < 2 || h < 2)
        return;

    // Bend: every second particle along rows and columns.
    const float bend = m_frequency * kBendFrequency;
    for (std::uint32_t i = 0; i + 2 < h; ++i)
        for (std::uint32_t j = 0; j + 2 < w; ++j)
        {
            AddConstraint(at(i, j), at(i + 2, j), m_bendRestLength, bend);
            AddConstraint(at(i, j), at(i, j + 2), m_bendRestLength, bend);
        }
    for (std::uint32_t i = 0; i + 2 < h; ++i)
        AddConstraint(at(i, w - 1), at(i + 2, w - 1), m_bendRestLength, bend);

    // Structural: neighbours along rows and columns.
    for (std::uint32_t i = 0; i + 1 < h; ++i)
        for (std::uint32_t j = 0; j + 1 < w; ++j)
        {
            AddConstraint(at(i, j), at(i + 1, j), m_spacing, m_frequency);
            AddConstraint(at(i, j), at(i, j + 1), m_spacing, m_frequency);
        }
    for (std::uint32_t i = 0; i + 1 < h; ++i)
        AddConstraint(at(i, w - 1), at(i + 1, w - 1), m_spacing, m_frequency);

    // Shear: both diagonals of every square.
    const float shear = m_frequency * kShearFrequency;
    // Inner columns send a diagonal to both sides; the first and last column have only one each
    // and follow in the next loop. With three columns that makes four per row of squares, two for
    // each square.
    for (std::uint32_t i = 0; i + 1 < h; ++i)
        for (std::uint32_t j = 1; j + 1 < w; ++j)
        {
            AddConstraint(at(i, j), at(i + 1, j + 1), m_shearRestLength, shear);
            AddConstraint(at(i, j), at(i + 1, j - 1), m_shearRestLength, shear);
        }
    for (std::uint32_t i = 0; i + 1 < h; ++i)
    {
        AddConstraint(at(i, 0), at(i + 1, 1), m_shearRestLength, shear);
        AddConstraint(at(i, w - 1), at(i + 1, w - 2), m_shearRestLength, shear);
    }
}

// Positions outside the grid are ignored, and the sign is tested before the casts, which would
// turn -1 into a huge index. Letting go restores the common mass, so the cloth must have been
// built with its final density.
void SoftConstraintCloth::ToggleParticleFixing(int row, int column)
{
    if (row < 0 || column < 0 || static_cast<std::uint32_t>(row) >= m_height ||
        static_cast<std::uint32_t>(column) >= m_width)
        return;
    ClothParticle& p = m_particles[static_cast<std::uint32_t>(row) * m_width + static_cast<std::uint32_t>(column)];
    p.fixed = !p.fixed;
    p.mass = p.fixed ? 0.0f : m_particleMass;
    p.inverseMass = p.fixed ? 0.0f : m_particleInverseMass;
}

// Moves the cloth by laying it out afresh, so its folds and velocities are lost.
void SoftConstraintCloth::SetPosition(const glm::vec3& centre)
{
    m_centre = centre;
    LayOut();
}

void SoftConstraintCloth::Step(float step, const glm::vec3& gravity, const glm::vec3& wind)
{
    ApplyForces(step, gravity, wind);
    SolveConstraints();
    // Positions move with the velocities just corrected by the constraints, not with those from
    // the start of the step.
    for (ClothParticle& p : m_particles)
        if (!p.fixed)
            p.position += p.velocity * step;
    UpdateNormals();
}

void SoftConstraintCloth::ApplyForces(float step, const glm::vec3& gravity, const glm::vec3& wind)
{
    // Gravity, then wind along last step's normals (none before the first step), into velocities.
    const glm::vec3 weight = gravity * (m_particleMass * kGravityScale);
    const glm::vec3 w = wind * kWindScale;
    for (std::size_t i = 0; i < m_particles.size(); ++i)
    {
        ClothParticle& p = m_particles[i];
        // The weight carries the mass and the velocity change below divides it out, so with mass
        // present the fall does not depend on it: gravity 10 and a step of 0.02 add 0.02.
        if (!p.fixed)
            p.force += weight;
        // The force grows with the square of the wind: 10 straight onto the surface scales to 1
        // and gives a force of 1, while 20 gives 4. The absolute value makes both faces catch the
        // wind alike.
        p.force += w * std::abs(glm::dot(w, m_vertexNormals[i]));
        if (!p.fixed)
            p.velocity += p.force * m_particleInverseMass * step;
        // Cleared for fixed particles too, or wind would pile up in them and be released when they
        // are let go.
        p.force = glm::vec3(0.0f);
    }
}

void SoftConstraintCloth::SolveConstraints()
{
    // All constraints are prepared from the same particle state before any of them is iterated.
    for (ClothConstraint& c : m_constraints)
        c.Prepare(m_particles);
    for (int pass = 0; pass < kIterations; ++pass)
        for (ClothConstraint& c : m_constraints)
            c.Iterate(m_particles);
    // The corrections gathered in velocityChange reach the velocities only after the last pass,
    // and are cleared so that the next step starts from zero.
    for (ClothParticle& p : m_particles)
    {
        if (!p.fixed)
            p.velocity += p.velocityChange;
        p.velocityChange = glm::vec3(0.0f);
    }
}

// Runs after the particles have moved, so positions and normals handed out belong to the same
// moment. A particle shared by triangles (0,3,1), (1,3,4) and (1,4,2) ends with the normal of the
// last; if that one has collapsed, the normal is zero and the wind does not push there.
void SoftConstraintCloth::UpdateNormals()
{
    // Flat normals; a collapsed triangle has none.
    for (std::size_t t = 0; t < m_faceNormals.size(); ++t)
    {
        const glm::vec3& a = m_particles[m_triangles[3 * t]].position;
        const glm::vec3 n = glm::cross(m_particles[m_triangles[3 * t + 1]].position - a,
                                       m_particles[m_triangles[3 * t + 2]].position - a);
        const float length = glm::length(n);
        m_faceNormals[t] = length > 0.0f ? n / length : glm::vec3(0.0f);
    }
    for (std::size_t i = 0; i < m_particles.size(); ++i)
        m_renderPositions[i] = m_particles[i].position;
    // Later triangles overwrite earlier ones; normals are not averaged.
    for (std::size_t t = 0; t < m_faceNormals.size(); ++t)
        for (std::size_t k = 3 * t; k < 3 * t + 3; ++k)
            m_vertexNormals[m_triangles[k]] = m_faceNormals[t];
}

// Points into the cloth's own storage: steps rewrite it in place, while a new Build may move it,
// so callers should fetch it again then.
const glm::vec3* SoftConstraintCloth::GetNormals(int& count)
{
    count = static_cast<int>(m_vertexNormals.size());
    return m_vertexNormals.data();
}

// These are the copies made at the last layout or step, not the particles themselves.
const glm::vec3* SoftConstraintCloth::GetPositions(int& count)
{
    count = static_cast<int>(m_renderPositions.size());
    return m_renderPositions.data();
}

// Counts triangles, so the array holds three times as many indices.
const unsigned* SoftConstraintCloth::GetIndices(int& triangleCount)
{
    triangleCount = static_cast<int>(m_triangles.size() / 3);
    return m_triangles.data();
}

const glm::vec2* SoftConstraintCloth::GetTextureCoords(int& count)
{
    count = static_cast<int>(m_textureCoords.size());
    return m_textureCoords.data();
}
} // namespace Fractyl
