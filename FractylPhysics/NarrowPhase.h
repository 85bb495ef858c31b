#pragma once
// A narrow-phase tester: decides whether two collider shapes touch and, when both belong to
// bodies, hands one contact point to the pair's contact. Testers keep per-test state, so the
// world runs them one pair at a time on the collision-detection thread.

#include "FractylPhysics/ContactPoint.h"
#include "FractylPhysics/Shape.h"

namespace Fractyl
{
class Collider;

class NarrowPhase
{
public:
    virtual ~NarrowPhase() = default;
    /// True when the shapes touch. With noContact set a tester finds the point but adds nothing.
    virtual bool Test(Collider* a, Collider* b, bool noContact) = 0;

protected:
    /// The common tail: finds or creates the contact of the two colliders' bodies and adds the
    /// point (given in test order) in the contact's own body order.
    static void DeliverContactPoint(Collider* a, Collider* b, ContactPoint& point);
};

using TesterTable = NarrowPhase* [kShapeTypeCount][kShapeTypeCount];

/// Fills the table: sphere tester for [0][0], GJK between every pair of real shape ids, null
/// for the ids no shape carries (3 and 4).
void FillTesterTable(TesterTable& table, NarrowPhase* sphereSphere, NarrowPhase* gjk);
} // namespace Fractyl
