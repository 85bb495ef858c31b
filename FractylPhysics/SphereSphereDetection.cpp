#include "FractylPhysics/SphereSphereDetection.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/Shape.h"

#include <glm/geometric.hpp>

namespace Fractyl
{
namespace
{
/// Spheres and cylinders share the type id; both carry their radius first.
float Radius(const Shape* shape)
{
    return static_cast<const ShapeRound*>(shape)->radius;
}
} // namespace

bool SphereSphereDetection::Test(Collider* a, Collider* b, bool noContact)
{
    const float rA = Radius(a->shape) * a->scale.x;
    const float rB = Radius(b->shape) * b->scale.x;
    const glm::vec3 d = b->position - a->position;
    const float reach = rA + rB;
    if (glm::dot(d, d) > reach * reach)
        return false;
    if (!a->body || !b->body)
    {
        AddBodylessRecord(a, b);
        return true;
    }
    // Concentric spheres have no direction to push apart in (nor have centres so close that the
    // distance rounds to 0).
    const float distance = glm::length(d);
    if (!(distance > 0.0f))
        return false;

    ContactPoint point;
    point.normal = d / distance;
    point.depth = reach - distance;
    point.pointA = point.witnessA = a->position + point.normal * rA;
    point.pointB = point.witnessB = b->position - point.normal * rB;
    TangentBasis(point.normal, point.tangent1, point.tangent2);
    if (!noContact)
        DeliverContactPoint(a, b, point);
    return true;
}
} // namespace Fractyl
