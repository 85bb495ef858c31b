#include "FractylPhysics/Shape.h"

#include "FractylPhysics/Collider.h"

#include <glm/glm.hpp>

AABB Shape::ComputeAABB(const Collider* collider) const
{
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const glm::vec3 min(Support(-x, collider).x, Support(-y, collider).y, Support(-z, collider).z);
    const glm::vec3 max(Support(x, collider).x, Support(y, collider).y, Support(z, collider).z);
    return AABB::FromMinMax(min, max);
}

glm::vec3 Shape::LocalDirection(const glm::vec3& direction, const Collider* collider)
{
    return glm::transpose(glm::mat3(collider->world)) * direction;
}

glm::vec3 Shape::ToWorld(const glm::vec3& local, const Collider* collider)
{
    return glm::vec3(collider->world * glm::vec4(local, 1.0f));
}

glm::vec3 Shape::FarthestVertex(const glm::vec3* vertices, int count, const glm::vec3& direction)
{
    int best = 0;
    float bestDot = glm::dot(vertices[0], direction);
    for (int i = 1; i < count; ++i)
    {
        const float d = glm::dot(vertices[i], direction);
        if (d > bestDot)
        {
            best = i;
            bestDot = d;
        }
    }
    return vertices[best];
}
