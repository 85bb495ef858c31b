#include "FractylPhysics/GJKTest.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/Shape.h"
#include "FractylPhysics/ShapeBox.h"

#include <algorithm>
#include <cfloat>
#include <glm/geometric.hpp>

namespace Fractyl
{
using glm::cross;
using glm::dot;
using glm::vec3;

GJKTest::GJKTest()
{
    m_vertices.reserve(15);
    m_faces.reserve(32);
    m_edges.reserve(32);
}

namespace
{
/// A direction across v: the simplex is a segment (or a flat triangle) through the origin and
/// the usual search direction is zero; any direction across it keeps the search going.
vec3 Across(const vec3& v)
{
    vec3 t1, t2;
    const float length = glm::length(v);
    TangentBasis(length > 0.0f ? v / length : v, t1, t2);
    return t1;
}
} // namespace

/// The vertex of A - B along a direction from two support functions.
template <class SupportA, class SupportB> struct SupportPair
{
    SupportVertex operator()(const vec3& direction) const
    {
        SupportVertex v;
        v.supportA = a(direction);
        v.supportB = b(-direction);
        v.w = v.supportA - v.supportB;
        return v;
    }
    SupportA a;
    SupportB b;
};

/// A support function called through its pointer.
struct SourceSupport
{
    vec3 operator()(const vec3& direction) const { return source.support(source.object, direction); }
    SupportSource source;
};

/// A box collider's support, without a call.
struct BoxColliderSupport
{
    vec3 operator()(const vec3& direction) const { return ShapeBox::BoxSupport(direction, collider); }
    const Collider* collider;
};

bool GJKTest::Enclose(const SupportSource& a, const SupportSource& b)
{
    m_a = a;
    m_b = b;
    return EncloseWith(SupportPair<SourceSupport, SourceSupport>{{a}, {b}});
}

bool GJKTest::Expand(ContactPoint& point)
{
    return ExpandWith(point, SupportPair<SourceSupport, SourceSupport>{{m_a}, {m_b}});
}

template <class Supports> bool GJKTest::EncloseWith(const Supports& supports)
{
    m_direction = vec3(1.0f, 0.0f, 0.0f);
    m_size = 0;
    int iterations = 0;
    for (;;)
    {
        const SupportVertex n = supports(m_direction);
        if (dot(m_direction, n.w) < 0.0f)
            return false;
        if (SimplexStep(n))
            return true;
        if (m_direction == vec3(0.0f) && m_size >= 2)
        {
            const vec3 edge = m_p.w - m_q.w;
            m_direction = Across(edge != vec3(0.0f) || m_size < 3 ? edge : m_r.w - m_q.w);
        }
        // Counting only from the segment on, a run that cannot close in on the origin ends as
        // not touching.
        if (m_size > 1 && ++iterations > kMaxSimplexSteps)
            return false;
    }
}

bool GJKTest::SimplexStep(const SupportVertex& n)
{
    const vec3 ao = -n.w;
    if (m_size == 0)
    {
        m_p = n;
        m_direction = -n.w;
        m_size = 1;
        return false;
    }
    if (m_size == 1)
    {
        const vec3 ab = m_p.w - n.w;
        m_direction = dot(ab, ao) > 0.0f ? cross(cross(ab, ao), ab) : ao;

        m_q = m_p;
        m_p = n;
        m_size = 2;
        return false;
    }

    const vec3 np = m_p.w - n.w;
    const vec3 nq = m_q.w - n.w;
    if (m_size == 2)
    {
        const vec3 nrm = cross(np, nq);
        if (dot(cross(np, nrm), ao) > 0.0f)
        {
            m_q = m_p;
            m_p = n;
            m_direction = cross(cross(np, ao), np);
        }
        else if (dot(cross(nrm, nq), ao) > 0.0f)
        {
            m_p = n;
            m_direction = cross(cross(nq, ao), nq);
        }
        else if (dot(nrm, ao) > 0.0f)
        {
            m_r = m_q;
            m_q = m_p;
            m_p = n;
            m_direction = nrm;
            m_size = 3;
        }
        else
        {
            m_r = m_p;
            m_p = n;
            m_direction = -nrm;
            m_size = 3;
        }
        return false;
    }

    // Tetrahedron N, P, Q, R: find a face the origin lies beyond, or report it enclosed.
    const vec3 nr = m_r.w - n.w;
    const vec3 nPQ = cross(np, nq);
    const vec3 nQR = cross(nq, nr);
    const vec3 nRP = cross(nr, np);

    // Triangle (N, e1, e2) with face normal f: keep an edge, or keep the triangle.
    auto triangle = [&](const vec3& e1, const vec3& e2, const vec3& f)
    {
        if (dot(cross(e1, f), ao) > 0.0f)
        {
            m_q = m_p;
            m_p = n;
            m_direction = cross(cross(e1, ao), e1);
            m_size = 2;
        }
        else if (dot(cross(f, e2), ao) > 0.0f)
        {
            m_p = n;
            m_direction = cross(cross(e2, ao), e2);
            m_size = 2;
        }
        else
        {
            m_r = m_q;
            m_q = m_p;
            m_p = n;
            m_direction = f;
            m_size = 3;
        }
    };

    if (dot(nPQ, ao) > 0.0f)
    {
        triangle(np, nq, nPQ);
        return false;
    }
    if (dot(nQR, ao) > 0.0f)
    {
        m_p = m_q;
        m_q = m_r;
        triangle(nq, nr, nQR);
        return false;
    }
    if (dot(nRP, ao) > 0.0f)
    {
        m_q = m_p;
        m_p = m_r;
        triangle(nr, np, nRP);
        return false;
    }
    m_lastFaceNormal = nPQ;
    m_n = n;
    return true;
}

PolytopeFace GJKTest::EvaluateFace(int32_t i0, int32_t i1, int32_t i2) const
{
    PolytopeFace face;
    face.indices[0] = i0;
    face.indices[1] = i1;
    face.indices[2] = i2;
    const vec3& x0 = m_vertices[i0].w;
    const vec3& x1 = m_vertices[i1].w;
    const vec3& x2 = m_vertices[i2].w;
    const vec3 normal = cross(x1 - x0, x2 - x0);
    const float d = dot(normal, normal);
    if (d <= 0.0f)
    {
        face.degenerate = true;
        face.barycentric[0] = face.barycentric[1] = face.barycentric[2] = 999.0f;
        return face;
    }

    // Barycentric coordinates of the origin's projection onto the plane, each over D.
    face.barycentric[0] = dot(cross(x1, x2), normal) / d;
    face.barycentric[1] = dot(cross(x2, x0), normal) / d;
    face.barycentric[2] = dot(cross(x0, x1), normal) / d;
    face.inside = true;
    for (float l : face.barycentric)
        face.inside = face.inside && l >= 0.0f && l <= 1.0f;
    // The projection from the plane: the weighted sum of the vertices is the same point, but on
    // long, flat faces (a wide ground box) its sum cancels so badly that the direction of the
    // closest point tilts far enough to send the expansion the wrong way.
    face.closest = normal * (dot(normal, x0) / d);
    face.distance = glm::length(face.closest);
    return face;
}

vec3 GJKTest::FaceNormal(const PolytopeFace& face) const
{
    const vec3& x0 = m_vertices[face.indices[0]].w;
    return glm::normalize(cross(m_vertices[face.indices[1]].w - x0, m_vertices[face.indices[2]].w - x0));
}

void GJKTest::AddFace(const PolytopeFace& face)
{
    // A face whose projection of the origin falls outside it still bounds the polytope; leaving
    // it out opens a hole that later horizons cannot close, and the expansion then ends on a
    // face far from the true boundary (a wrong normal with a large depth). Its distance is that
    // of its plane, which never undercuts the nearest face's.
    if (!face.degenerate)
        m_faces.push_back(face);
}

void GJKTest::ToggleEdge(int32_t from, int32_t to)
{
    for (auto it = m_edges.begin(); it != m_edges.end(); ++it)
    {
        if (it->first == to && it->second == from)
        {
            m_edges.erase(it);
            return;
        }
    }
    m_edges.emplace_back(from, to);
}

void GJKTest::ToggleFaceEdges(const PolytopeFace& face)
{
    ToggleEdge(face.indices[0], face.indices[1]);
    ToggleEdge(face.indices[1], face.indices[2]);
    ToggleEdge(face.indices[2], face.indices[0]);
}

template <class Supports> bool GJKTest::ExpandWith(ContactPoint& point, const Supports& supports)
{
    // Start from the enclosing tetrahedron, every face wound away from the origin.
    m_vertices.clear();
    m_faces.clear();
    m_edges.clear();
    m_vertices.push_back(m_n);
    m_vertices.push_back(m_p);
    m_vertices.push_back(m_q);
    m_vertices.push_back(m_r);
    static constexpr int32_t kOutward[2][4][3] = {{{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}},
                                                  {{0, 2, 1}, {0, 3, 2}, {0, 1, 3}, {1, 2, 3}}};
    const int winding = dot(m_lastFaceNormal, -m_n.w) < 0.0f ? 0 : 1;
    PolytopeFace best =
        EvaluateFace(kOutward[winding][0][0], kOutward[winding][0][1], kOutward[winding][0][2]);
    best.closest = vec3(0.0f);
    for (const auto& f : kOutward[winding])
        AddFace(EvaluateFace(f[0], f[1], f[2]));

    float bound = FLT_MAX;
    bool taken = false;
    for (int round = 0; !m_faces.empty() && round < kMaxExpansions; ++round)
    {
        // The face nearest the origin (the first on ties) leaves the list.
        auto nearest = m_faces.begin();
        for (auto it = m_faces.begin() + 1; it != m_faces.end(); ++it)
            if (it->distance < nearest->distance)
                nearest = it;
        // The nearest distance never shrinks while the polytope stays convex; when rounding has
        // broken it, the face before is the better answer.
        if (taken && nearest->distance < best.distance * 0.999f)
            break;
        best = *nearest;
        taken = true;
        m_faces.erase(nearest);
        const vec3 c = best.closest;
        const float delta = best.distance;

        // A face through the origin has no closest-point direction. Symmetric poses (a box
        // centred on another) enclose the origin on such a face although it is inside the
        // difference; search along the face's plane normal and stop only when the face really
        // is on the boundary (the shapes merely touch).
        const bool throughOrigin = delta < kOnFace;
        const vec3 faceNormal = FaceNormal(best);
        const SupportVertex w = supports(throughOrigin ? faceNormal : c);
        if (throughOrigin)
        {
            if (dot(w.w - m_vertices[best.indices[0]].w, faceNormal) <= kOnFace)
                break;
        }
        else
        {
            const float along = dot(w.w, c);
            bound = std::min(bound, along * along / (delta * delta));
            if (bound <= delta * delta * kExpansionTolerance)
                break;
        }

        // Horizon: the taken face and every face the new vertex sees leave their edges behind.
        ToggleFaceEdges(best);
        for (auto it = m_faces.begin(); it != m_faces.end();)
        {
            const bool sees = it->distance < kOnFace
                                  ? dot(w.w - m_vertices[it->indices[0]].w, FaceNormal(*it)) > 0.0f
                                  : dot(w.w, it->closest) > dot(it->closest, it->closest);
            if (sees)
            {
                ToggleFaceEdges(*it);
                it = m_faces.erase(it);
            }
            else
                ++it;
        }

        const bool repeated = std::any_of(m_vertices.begin(), m_vertices.end(),
                                          [&](const SupportVertex& v) { return v.w == w.w; });
        if (repeated)
        {
            m_edges.clear();
            break;
        }
        const auto index = static_cast<int32_t>(m_vertices.size());
        m_vertices.push_back(w);
        for (const auto& [from, to] : m_edges)
            AddFace(EvaluateFace(from, to, index));
        m_edges.clear();
    }

    bool made = false;
    const auto count = static_cast<int32_t>(m_vertices.size());
    if (std::all_of(best.indices, best.indices + 3, [&](int32_t i) { return i >= 0 && i < count; }))
    {
        vec3 onA(0.0f), onB(0.0f);
        for (int i = 0; i < 3; ++i)
        {
            onA += best.barycentric[i] * m_vertices[best.indices[i]].supportA;
            onB += best.barycentric[i] * m_vertices[best.indices[i]].supportB;
        }
        const vec3 gap = onB - onA;
        if (dot(gap, gap) <= kMaxWitnessGap2)
        {
            point = ContactPoint{};
            const vec3 c = best.closest;
            if (taken && best.distance < kOnFace)
            {
                // Touching: the closest point is noise, the face's plane is not.
                point.normal = FaceNormal(best);
                point.depth = best.distance;
                TangentBasis(point.normal, point.tangent1, point.tangent2);
            }
            else if (c != vec3(0.0f))
            {
                point.normal = c / glm::length(c);
                point.depth = best.distance;
                TangentBasis(point.normal, point.tangent1, point.tangent2);
            }
            else
            {
                point.tangent1 = vec3(1.0f, 0.0f, 0.0f);
                point.tangent2 = vec3(0.0f, 1.0f, 0.0f);
            }
            point.pointA = point.witnessA = onA;
            point.pointB = point.witnessB = onB;
            made = true;
        }
    }

    m_faces.clear();
    m_edges.clear();
    m_vertices.clear();
    return made;
}

namespace
{
vec3 ColliderSupport(const void* object, const vec3& direction)
{
    const auto* collider = static_cast<const Collider*>(object);
    return collider->shape->Support(direction, collider);
}
} // namespace

template <class Supports>
bool GJKTest::TestWith(Collider* a, Collider* b, bool noContact, const Supports& supports)
{
    if (!EncloseWith(supports))
        return false;
    m_colliderA = a;
    m_colliderB = b;
    if (!a->body || !b->body)
    {
        AddBodylessRecord(a, b);
        return true;
    }
    ContactPoint point;
    if (ExpandWith(point, supports) && !noContact)
        DeliverContactPoint(a, b, point);
    return true;
}

bool GJKTest::Test(Collider* a, Collider* b, bool noContact)
{
    // Boxes, the commonest shape, are asked directly; the others through their shape.
    if (a->shape->type == e_shapeBox && b->shape->type == e_shapeBox)
        return TestWith(a, b, noContact, SupportPair<BoxColliderSupport, BoxColliderSupport>{{a}, {b}});
    m_a = {&ColliderSupport, a};
    m_b = {&ColliderSupport, b};
    return TestWith(a, b, noContact, SupportPair<SourceSupport, SourceSupport>{{m_a}, {m_b}});
}
} // namespace Fractyl
