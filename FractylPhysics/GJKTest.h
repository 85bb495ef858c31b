#pragma once
// GJK on the two shapes' support functions, then EPA for the penetration depth and normal.
// Holds the simplex and polytope of one test, so one test runs at a time; its lists keep their
// capacity from test to test and allocate nothing in steady state.

#include "FractylPhysics/NarrowPhase.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace Fractyl
{
/// A convex object seen only through its support function (world space).
struct SupportSource
{
    glm::vec3 (*support)(const void* object, const glm::vec3& direction);
    const void* object;
};

/// One vertex of the Minkowski difference A - B.
struct SupportVertex
{
    glm::vec3 w{0.0f};
    glm::vec3 supportA{0.0f};
    glm::vec3 supportB{0.0f};
};

/// One EPA triangle with the projection of the origin onto its plane.
struct PolytopeFace
{
    int32_t indices[3] = {0, 0, 0};
    glm::vec3 closest{0.0f};
    float distance = 0.0f;
    float barycentric[3] = {0.0f, 0.0f, 0.0f};
    bool inside = false;
    bool degenerate = false;
};

class GJKTest : public NarrowPhase
{
public:
    GJKTest();
    bool Test(Collider* a, Collider* b, bool noContact) override;

    /// GJK: true when the simplex encloses the origin (the shapes overlap).
    bool Enclose(const SupportSource& a, const SupportSource& b);
    /// EPA after an enclosing Enclose: fills normal, depth, tangents, points and witnesses in test
    /// order; false when no point can be made. Empties the polytope either way.
    bool Expand(ContactPoint& point);

    /// Simplex steps, counted from the segment on, after which GJK gives up: not touching.
    static constexpr int kMaxSimplexSteps = 10;
    /// EPA rounds after which the best face so far is taken; the tolerance ends real cases long before.
    static constexpr int kMaxExpansions = 64;
    /// EPA stops when the new support lies within this factor (squared, 1.001^2) of the face.
    static constexpr float kExpansionTolerance = 1.002001f;
    /// Witness points further apart than this (squared) make no contact point.
    static constexpr float kMaxWitnessGap2 = 1.5f;
    /// A face nearer the origin than this passes through it (and the shapes touch when it is
    /// on the boundary).
    static constexpr float kOnFace = 3e-4f;

private:
    /// GJK and EPA over the supports of a pair of shapes: Supports gives the vertex of A - B
    /// farthest along a direction. Made for boxes against boxes, whose supports then need no
    /// call at all, and for any two support functions.
    template <class Supports> bool EncloseWith(const Supports& supports);
    template <class Supports> bool ExpandWith(ContactPoint& point, const Supports& supports);
    template <class Supports>
    bool TestWith(Collider* a, Collider* b, bool noContact, const Supports& supports);
    /// One simplex update with the new vertex; true when the origin is enclosed.
    bool SimplexStep(const SupportVertex& n);
    PolytopeFace EvaluateFace(int32_t i0, int32_t i1, int32_t i2) const;
    /// Unit normal of a face of the list (never degenerate), pointing away from the origin.
    glm::vec3 FaceNormal(const PolytopeFace& face) const;
    void AddFace(const PolytopeFace& face);
    void ToggleEdge(int32_t from, int32_t to);
    void ToggleFaceEdges(const PolytopeFace& face);

    SupportSource m_a{}; ///< the supports given to Enclose, for Expand
    SupportSource m_b{};
    int m_size = 0;
    glm::vec3 m_direction{1.0f, 0.0f, 0.0f};
    SupportVertex m_p, m_q, m_r; ///< P the most recent before the new vertex, then Q, R
    SupportVertex m_n;           ///< the newest vertex (the fourth of an enclosing tetrahedron)
    glm::vec3 m_lastFaceNormal{0.0f};
    std::vector<SupportVertex> m_vertices;
    std::vector<PolytopeFace> m_faces;
    std::vector<std::pair<int32_t, int32_t>> m_edges;
    Collider* m_colliderA = nullptr;
    Collider* m_colliderB = nullptr;
};
} // namespace Fractyl
