/*
 * Passes a found contact point on to the one contact a body pair shares, and fills the table that
 * picks a tester by two shape ids. A pair can be tested in either order, while its contact keeps
 * the body order it was made with. The point is therefore rewritten in place to that order before
 * AddPoint receives it.
 */
#include "FractylPhysics/NarrowPhase.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/RigidBody.h"
#include "FractylPhysics/RigidBodyContact.h"

namespace Fractyl
{
void NarrowPhase::DeliverContactPoint(Collider* a, Collider* b, ContactPoint& point)
{
    RigidBody* bodyA = a->body;
    RigidBody* bodyB = b->body;
    bool isNew = false;
    RigidBodyContact* contact = static_cast<RigidBodyContact*>(bodyA->FindContact(bodyB));
    if (contact && contact->bodyA != bodyA)
    {
        // The contact lists the bodies the other way round: give it the point in its order.
        contact->touched = true;
        // Flipped before the tangents are rebuilt, since they derive from it: (0, 1, 0) becomes
        // (0, -1, 0).
        point.normal = -point.normal;
        TangentBasis(point.normal, point.tangent1, point.tangent2);
        std::swap(point.pointA, point.pointB);
        // After the swap pointA lies on b's shape, so b's frame converts it and a's frame converts
        // pointB.
        point.localA = b->WorldToLocal(point.pointA);
        point.localB = a->WorldToLocal(point.pointB);
    }
    else
    {
        if (contact)
            contact->touched = true;
        else
        {
            contact = CreateContact(bodyA, bodyB);
            isNew = true;
        }
        point.localA = a->WorldToLocal(point.pointA);
        point.localB = b->WorldToLocal(point.pointB);
    }
    contact->AddPoint(point, isNew);
}

void FillTesterTable(TesterTable& table, NarrowPhase* sphereSphere, NarrowPhase* gjk)
{
    for (int i = 0; i < kShapeTypeCount; ++i)
        for (int j = 0; j < kShapeTypeCount; ++j)
            table[i][j] = IsConvexShapeId(i) && IsConvexShapeId(j) ? gjk : nullptr;
    // Has to follow the loops, which write this cell too.
    table[0][0] = sphereSphere;
}
} // namespace Fractyl
