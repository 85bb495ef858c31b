/*
 * Keeps the contact points of one touching pair from step to step and turns them into solver rows.
 * AddPoint ages the stored points, lets the new one in and cuts the list back to at most four.
 * BuildJacobians then makes three rows for each point, WarmStart loads the impulses stored in the
 * points into lambda, and PostSolve stores the solved ones back. Those three share one layout,
 * rows 3k to 3k+2 for point k, so the list must not change between building the rows and storing
 * their result.
 */
#include "FractylPhysics/RigidBodyContact.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/RigidBody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <memory>

namespace Fractyl
{
using glm::dot;
using glm::vec3;

namespace
{
vec3 ToWorld(const Collider* collider, const vec3& local)
{
    return vec3(collider->world * glm::vec4(local, 1.0f));
}

/// The slack of a tangent row: relative speeds this small ask for no friction.
float DeadZone(float x)
{
    // With a zone of 0.1, a speed of 0.3 gives 0.2, -0.3 gives -0.2 and 0.05 gives zero, so the
    // result grows from zero without a jump at the edge.
    const float magnitude = std::max(std::fabs(x) - kFrictionDeadZone, 0.0f);
    return x > 0.0f ? magnitude : (x < 0.0f ? -magnitude : 0.0f);
}

// Clamping t keeps the nearest point on the segment: for p (4, 4, 0) and a segment from the origin
// to (1, 0, 0), t is cut from 4 to 1 and the distance is 5, measured from b. A segment of zero
// length uses a.
float DistanceToSegment(const vec3& p, const vec3& a, const vec3& b)
{
    const vec3 ab = b - a;
    const float length2 = dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}
} // namespace

RigidBodyContact::RigidBodyContact(RigidBody* a, RigidBody* b) : IConstraint(a, b)
{
    SetKind(kContactConstraintKind);
    // Frictions 0.4 and 0.9 mix to 0.6, and a frictionless body makes the whole pair frictionless.
    friction = std::sqrt(a->GetFriction() * b->GetFriction());
    restitution = std::min(a->GetRestitution(), b->GetRestitution());
    a->AddContact(b, this);
    b->AddContact(a, this);
}

RigidBodyContact::~RigidBodyContact()
{
    // A body that is gone has cleared its side's owner.
    if (edgeA.owner)
        edgeA.owner->RemoveContact(this);
    if (edgeB.owner)
        edgeB.owner->RemoveContact(this);
}

// Falls back to the global heap when there is no solver or the object is larger than a pool block,
// as a derived class could be.
void* RigidBodyContact::operator new(std::size_t size)
{
    ConstraintSolver* solver = s_solver;
    if (solver && size <= solver->ContactPool().BlockSize())
        return solver->ContactPool().Allocate();
    return ::operator new(size);
}

// The pool is asked whether it owns the block, because a contact may have come from the global
// heap even though a solver exists now.
void RigidBodyContact::operator delete(void* block)
{
    ConstraintSolver* solver = s_solver;
    if (solver && solver->ContactPool().Owns(block))
        solver->ContactPool().Free(block);
    else
        ::operator delete(block);
}

// Needs a current solver, as the pointer is used unchecked. The constructor has already listed the
// contact with both bodies by the time the solver takes ownership.
RigidBodyContact* CreateContact(RigidBody* a, RigidBody* b)
{
    return IConstraint::s_solver->Adopt(std::make_unique<RigidBodyContact>(a, b));
}

void RigidBodyContact::AddPoint(const ContactPoint& point, bool isNew)
{
    AddContactRecord(point.normal, bodyA->collider, bodyB->collider, isNew);
    // Ageing comes before merging, so the new point is compared only with points that still hold
    // and finds at most four of them. Merge may then fill the fifth slot, which Reduce must empty
    // before the next call.
    Refresh();
    Merge(point);
    Reduce();
}

void RigidBodyContact::Refresh()
{
    const Collider* ca = bodyA->collider;
    const Collider* cb = bodyB->collider;
    auto stale = [&](ContactPoint& p)
    {
        const vec3 wA = ToWorld(ca, p.localA);
        const vec3 wB = ToWorld(cb, p.localB);
        // The normal points from A towards B, so a positive value is a gap. With normal (0, 1, 0),
        // A's anchor at height 0.02 and B's at 0, separation is -0.02 and depth becomes 0.02.
        const float separation = dot(p.normal, wB - wA);
        if (separation > kSeparationToDrop)
            return true;
        p.depth = -separation;
        // Drift is measured from where the point was found: pointA and pointB are not moved along
        // with the bodies, only depth is renewed. The limit is squared, so 0.05 means about 0.22
        // units.
        const vec3 driftA = p.pointA - wA;
        const vec3 driftB = p.pointB - wB;
        // Written as a negated "less than" so that a NaN drift also drops the point.
        return !(dot(driftA, driftA) < kDriftToDrop2 && dot(driftB, driftB) < kDriftToDrop2);
    };
    m_count = static_cast<std::uint32_t>(std::remove_if(m_points, m_points + m_count, stale) - m_points);
}

void RigidBodyContact::Merge(const ContactPoint& point)
{
    // A side is far when the offset is long and mostly across the normal.
    auto far = [](const vec3& normal, const vec3& d)
    {
        // The normal is taken as unit length, so the squared length minus the squared part along
        // it is the squared part across. An offset of 0.3 purely across is far (0.09 against
        // 0.05), one of 0.2 is not (0.04), and 0.3 across with 0.3 along is not either, since 0.09
        // is below 0.9 of 0.18.
        const float length2 = dot(d, d);
        const float along = dot(normal, d);
        return length2 - along * along > kMergeAcross * length2 && length2 > kMergeDistance2;
    };
    ContactPoint* const end = m_points + m_count;
    for (ContactPoint* it = m_points; it != end; ++it)
    {
        if (far(it->normal, it->pointA - point.pointA) && far(it->normal, it->pointB - point.pointB))
            continue;
        // The first near point is replaced and its impulses pass to the new one, so warm starting
        // goes on across the change. Later points move down a slot and the replacement goes last,
        // leaving the count as it was.
        ContactPoint replacement = point;
        std::copy(std::begin(it->impulses), std::end(it->impulses), replacement.impulses);
        std::move(it + 1, end, it);
        end[-1] = replacement;
        return;
    }
    m_points[m_count++] = point;
}

void RigidBodyContact::Reduce()
{
    const size_t count = m_count;
    if (count < 4)
        return;
    bool keep[kMaxPoints + 1] = {};
    // Marks and returns the unkept point with the highest score, the earlier one on a tie. The
    // first candidate is taken whatever its score, so even a NaN yields a valid index. One unkept
    // point must remain, which four picks from at least four points ensure.
    auto pick = [&](auto score)
    {
        size_t chosen = count;
        float bestScore = -FLT_MAX;
        for (size_t i = 0; i < count; ++i)
        {
            if (keep[i])
                continue;
            const float s = score(m_points[i]);
            if (chosen == count || s > bestScore)
            {
                chosen = i;
                bestScore = s;
            }
        }
        keep[chosen] = true;
        return chosen;
    };

    // Deepest, farthest from it, farthest from their segment, then farthest from that plane.
    const size_t a = pick([](const ContactPoint& p) { return p.depth; });
    const vec3 pa = m_points[a].pointA;
    const size_t b = pick([&](const ContactPoint& p) { return glm::length(p.pointA - pa); });
    const vec3 pb = m_points[b].pointA;
    const size_t c = pick([&](const ContactPoint& p) { return DistanceToSegment(p.pointA, pa, pb); });
    const vec3 pc = m_points[c].pointA;
    // Its length is twice the triangle's area. When the three points lie on one line it is zero,
    // every remaining point scores 0, and the first unkept one is taken and stays.
    const vec3 planeNormal = glm::cross(pb - pa, pc - pa);
    const float area2 = dot(planeNormal, planeNormal);
    const size_t d =
        pick([&](const ContactPoint& p)
             { return area2 > 0.0f ? std::fabs(dot(p.pointA - pa, planeNormal)) / std::sqrt(area2) : 0.0f; });

    // The fourth point goes when it adds no area: its projection falls inside the triangle.
    if (area2 > 0.0f)
    {
        // Projects the fourth point onto the plane; u, v and w are then its weights for a, b and
        // c. For a triangle (0,0,0), (2,0,0), (0,2,0) and a projection at (0.5, 0.5, 0) they are
        // 0.5, 0.25 and 0.25, so the point is dropped. A projection on an edge counts as inside.
        const vec3 q = m_points[d].pointA - planeNormal * (dot(m_points[d].pointA - pa, planeNormal) / area2);
        const float u = dot(glm::cross(pb - q, pc - q), planeNormal) / area2;
        const float v = dot(glm::cross(pc - q, pa - q), planeNormal) / area2;
        const float w = 1.0f - u - v;
        if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f && w >= 0.0f && w <= 1.0f)
            keep[d] = false;
    }

    // Compacts in place and in list order; out never passes i, so no unread point is overwritten.
    std::uint32_t out = 0;
    for (size_t i = 0; i < count; ++i)
        if (keep[i])
            m_points[out++] = m_points[i];
    m_count = out;
}

void RigidBodyContact::BuildJacobians(float dt)
{
    BeginRows();
    const RigidBody& a = *bodyA;
    const RigidBody& b = *bodyB;
    for (const ContactPoint& p : Manifold())
    {
        const vec3 rA = p.pointA - a.position;
        const vec3 rB = p.pointB - b.position;
        AddRow(p.normal, rA, rB);
        AddRow(p.tangent1, rA, rB);
        AddRow(p.tangent2, rA, rB);
    }
    ComputeEffectiveMasses();

    // Friction holds at most the pair's weight over one step, shared among the points. The mass
    // is the pair's linear one (a static side adds no inverse mass), so a box's corner, where
    // rotation makes the row light, grips no harder than its face.
    const float points = static_cast<float>(m_count);
    // With friction 0.5, gravity 10, a step of 0.02, one static side and a mass of 2 on the other,
    // the weight impulse is 0.4, and each of four points may take 0.05 along each tangent. Without
    // a current world the bound is zero and there is no friction.
    const float inverseMassSum = a.inverseMass + b.inverseMass;
    const float pairMass = inverseMassSum > 0.0f ? 1.0f / inverseMassSum : 0.0f;
    const FtPhysics* world = FtPhysics::Current();
    const float weightImpulse = world ? glm::length(world->gravity) * dt * pairMass : 0.0f;
    const float tangentBound = points > 0.0f ? friction * weightImpulse / points : 0.0f;
    SolverRow* rows = Rows();
    for (std::uint32_t k = 0; k < m_count; ++k)
    {
        const ContactPoint& p = m_points[k];
        SolverRow* row = rows + 3 * k;

        // Normal: bounce above the threshold speed, push out penetration beyond the slop.
        const float approach = -dot(p.normal, b.linearVelocity - a.linearVelocity);
        // A lower bound of zero lets the contact push the bodies apart but never pull them
        // together.
        row[0].lo = 0.0f;
        row[0].hi = FLT_MAX;
        // The row's present speed is subtracted, so the solver is asked for the change that
        // reaches the bounce speed plus the push-out speed. The bounce is judged from the linear
        // velocities alone, without spin.
        row[0].rhs = restitution * std::max(approach - kBounceThreshold, 0.0f) +
                     kPushOutRate * std::max(p.depth - kContactSlop, 0.0f) -
                     (VelocityA(row[0]) + VelocityB(row[0]));

        for (int t = 1; t <= 2; ++t)
        {
            row[t].lo = -tangentBound;
            row[t].hi = tangentBound;
            // The dead zone is applied to each body's share separately; as it is symmetric about
            // zero, equal and opposite shares still cancel.
            row[t].rhs = -(DeadZone(VelocityA(row[t])) + DeadZone(VelocityB(row[t])));
        }
    }
    WarmStartAccumulators();
}

void RigidBodyContact::PostSolve()
{
    // The step's whole impulse of each point, so the next step starts where this one ended.
    for (std::uint32_t k = 0; k < m_count; ++k)
        for (std::uint32_t r = 0; r < 3; ++r)
            m_points[k].impulses[r] = lambda[3 * k + r];
}

void RigidBodyContact::WarmStart()
{
    for (std::uint32_t k = 0; k < m_count; ++k)
        for (std::uint32_t r = 0; r < 3; ++r)
            lambda[3 * k + r] = m_points[k].impulses[r];
}

void RigidBodyContact::DebugDraw()
{
    // Magenta marks the stored points, green and red the witnesses of A and B. The normal lines
    // are one unit longer than the depth, so shallow contacts stay visible.
    FtDebugDrawer* drawer = FtDebugDrawer::Current();
    if (!drawer)
        return;
    const vec3 white(1.0f);
    for (const ContactPoint& p : Manifold())
    {
        drawer->points.push_back({p.pointA, vec3(1, 0, 1)});
        drawer->points.push_back({p.pointB, vec3(1, 0, 1)});
        drawer->points.push_back({p.witnessA, vec3(0, 1, 0)});
        drawer->points.push_back({p.witnessB, vec3(1, 0, 0)});
        drawer->lines.push_back({p.pointA, p.pointA + p.normal * (p.depth + 1.0f), white});
        drawer->lines.push_back({p.pointB, p.pointB + p.normal * (p.depth + 1.0f), white});
    }
}
} // namespace Fractyl
