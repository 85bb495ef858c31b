#pragma once
// The contact between two touching bodies: a manifold of up to four points that persists from
// step to step while the bodies keep touching, solved with friction and restitution. Updated on
// the collision-detection task, solved on the constraint-solver task.

#include "FractylPhysics/ContactPoint.h"
#include "FractylPhysics/IConstraint.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Fractyl
{
class RigidBodyContact : public IConstraint
{
public:
    /// Listed by both bodies' contacts until it is deleted.
    RigidBodyContact(RigidBody* a, RigidBody* b);
    ~RigidBodyContact() override;
    /// From the solver's contact pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    /// Records the pair, refreshes the manifold, merges the point and reduces to four.
    void AddPoint(const ContactPoint& point, bool isNew);

    void BuildJacobians(float dt) override;
    void DebugDraw() override;
    void PostSolve() override;
    void WarmStart() override;

    /// The points in list order.
    std::span<const ContactPoint> Manifold() const { return {m_points, m_count}; }

    static constexpr std::uint32_t kMaxPoints = 4;
    static_assert(3 * kMaxPoints <= kMaxRows);
    /// A point whose bodies parted further than this along its normal is dropped.
    static constexpr float kSeparationToDrop = 0.05f;
    /// ... and so is one whose anchor drifted this far (squared) from where it was found.
    static constexpr float kDriftToDrop2 = 0.05f;
    /// A new point replaces an old one unless, on both bodies, it lies further than this
    /// (squared) and more than this share of it across the normal.
    static constexpr float kMergeDistance2 = 0.05f;
    static constexpr float kMergeAcross = 0.9f;

    float friction;    ///< sqrt of the two bodies' frictions
    float restitution; ///< the smaller of the two bodies' restitutions

private:
    void Refresh();
    void Merge(const ContactPoint& point);
    void Reduce();

    /// In list order; room for one more than the cap, which the reduction removes again.
    ContactPoint m_points[kMaxPoints + 1];
    std::uint32_t m_count = 0;
};

/// A new contact between the two bodies, with its materials mixed, owned by the solver.
RigidBodyContact* CreateContact(RigidBody* a, RigidBody* b);
} // namespace Fractyl
