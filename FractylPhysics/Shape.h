#pragma once
// Geometry of a collider in its local frame, placed in the world by the collider's pose and scale.
// The built-in shapes are shared by every collider naming them and never change after creation,
// so any thread may query them.

#include "FractylPhysics/AABB.h"
#include "FractylPhysics/Collider.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Fractyl
{
/// Selects the narrow-phase tester; ids 3 and 4 have no shape.
enum ShapeType : std::int32_t
{
    e_shapeSphere = 0,
    e_shapeBox = 1,
    e_shapePyramid = 2,
    e_shapeRegTet = 5,
    e_shapeFEMTetrahedron = 6,
};
constexpr int kShapeTypeCount = 7;

class Shape
{
public:
    explicit Shape(std::int32_t typeId) : type(typeId) {}
    virtual ~Shape() = default;
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    /// The world-space point of the shape farthest along direction.
    virtual glm::vec3 Support(const glm::vec3& direction, const Collider* collider) const = 0;
    /// Inertia tensor in the shape's local frame.
    virtual glm::mat3 ComputeInertia(float mass, const Collider* collider) const = 0;
    virtual float ComputeVolume(const Collider* collider) const = 0;
    /// World-space box: the common routine of six supports along the axes.
    virtual AABB ComputeAABB(const Collider* collider) const;

    std::int32_t type;

protected:
    /// The common routine with a given support function: the box between the supports along -x,
    /// -y, -z and +x, +y, +z.
    template <class Support> static AABB SupportBox(Support support, const Collider* collider)
    {
        const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        const glm::vec3 min(support(-x, collider).x, support(-y, collider).y, support(-z, collider).z);
        const glm::vec3 max(support(x, collider).x, support(y, collider).y, support(z, collider).z);
        return AABB::FromMinMax(min, max);
    }

    /// The world direction in the shape's frame: the transpose of the world matrix's linear part,
    /// which keeps the farthest point right under non-uniform scale.
    static glm::vec3 LocalDirection(const glm::vec3& direction, const Collider* collider)
    {
        return collider->worldLinearTranspose * direction;
    }
    /// A local point placed in the world.
    static glm::vec3 ToWorld(const glm::vec3& local, const Collider* collider)
    {
        return glm::vec3(collider->world * glm::vec4(local, 1.0f));
    }
    /// The vertex with the greatest dot product, the earlier one on equal products.
    static glm::vec3 FarthestVertex(const glm::vec3* vertices, int count, const glm::vec3& direction);
};

// Shapes whose first parameter is a radius (sphere and cylinder): the sphere test reads it from
// either, as both carry the sphere's type id. Shared and immutable.
class ShapeRound : public Shape
{
public:
    ShapeRound(std::int32_t typeId, float r) : Shape(typeId), radius(r) {}
    float radius;
};
} // namespace Fractyl
