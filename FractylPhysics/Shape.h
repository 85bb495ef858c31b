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
// The one table of shape kinds: X(kind, type id, registry name, class, convex). The type id
// selects the narrow-phase tester, so the shape enum, the tester table and the factory of the
// built-in shapes all expand this table. The cylinder carries the sphere's id, so the sphere test
// takes it for a sphere; ids 3 and 4 have no shape. The finite-element tetrahedron has no name
// and no class here: fracture makes a ShapeFEMTetrahedron per fragment, over its element's nodes.
#define FT_SHAPE_TYPES(X)                                                                                    \
    X(Sphere, 0, "sphere", ShapeSphere, true)                                                                \
    X(Box, 1, "box", ShapeBox, true)                                                                         \
    X(Pyramid, 2, "pyramid", ShapePyramid, true)                                                             \
    X(Cylinder, 0, "cylinder", ShapeCylinder, true)                                                          \
    X(RegTet, 5, "regtet", ShapeRegTet, true)                                                                \
    X(FEMTetrahedron, 6, nullptr, void, true)

enum ShapeType : std::int32_t
{
#define FT_SHAPE_ENUM(kind, id, name, type, convex) e_shape##kind = id,
    FT_SHAPE_TYPES(FT_SHAPE_ENUM)
#undef FT_SHAPE_ENUM
};

/// One more than the largest type id: the size of the tester table.
constexpr int kShapeTypeCount = []
{
    int count = 0;
#define FT_SHAPE_COUNT(kind, id, name, type, convex) count = count > id ? count : id + 1;
    FT_SHAPE_TYPES(FT_SHAPE_COUNT)
#undef FT_SHAPE_COUNT
    return count;
}();
static_assert(kShapeTypeCount == 7, "type ids run from 0 to 6");

/// Whether some convex shape carries the id, so GJK can test it.
constexpr bool IsConvexShapeId(int id)
{
    bool convexId = false;
#define FT_SHAPE_CONVEX(kind, typeId, name, type, convex) convexId = convexId || (typeId == id && convex);
    FT_SHAPE_TYPES(FT_SHAPE_CONVEX)
#undef FT_SHAPE_CONVEX
    return convexId;
}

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
