#include "FractylPhysics/ContactPoint.h"

#include <glm/geometric.hpp>

namespace Fractyl
{
void TangentBasis(const glm::vec3& n, glm::vec3& t1, glm::vec3& t2)
{
    // Pick the pair of components that cannot both be small, so the tangent never degenerates.
    const glm::vec3 t =
        (n.x >= 0.57735f || n.x <= -0.57735f) ? glm::vec3(n.y, -n.x, 0.0f) : glm::vec3(0.0f, n.z, -n.y);
    const float length2 = glm::dot(t, t);
    if (!(length2 > 0.0f))
    {
        // A zero normal has no basis; give the fixed one a zero-normal point carries.
        t1 = glm::vec3(1.0f, 0.0f, 0.0f);
        t2 = glm::vec3(0.0f, 1.0f, 0.0f);
        return;
    }
    t1 = t / glm::sqrt(length2);
    t2 = glm::cross(n, t1);
}
} // namespace Fractyl
