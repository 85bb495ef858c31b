#pragma once
// Places a shared shape in the world: pose, scale, mass and inertia from the entity's material,
// world matrices for the support functions, the broad-phase box, the collision filter and the
// caller's user data. Caller's thread, except UpdateTransform, which runs in the world's step.

#include "FractylPhysics/AABB.h"
#include "FractylPhysics/IFtCollider.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Fractyl
{
class Shape;
class RigidBody;
class FtEntity;

class Collider : public IFtCollider
{
public:
    explicit Collider(bool isFemFragment);
    /// Leaves the world's collider list and the broad phase when it had joined them.
    ~Collider() override;
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    void SetShape(const char* name) override;
    /// A scale with a part that is not a finite number above 0 is refused with a line in the log;
    /// the collider keeps the scale it had.
    void SetScale(const glm::vec3& s) override;
    void SetCollisionLayer(unsigned short layer) override { collisionLayer = layer; }
    void SetCollisionMask(unsigned short mask) override { collisionMask = mask; }
    unsigned short GetCollisionLayer() override { return collisionLayer; }
    unsigned short GetCollisionMask() override { return collisionMask; }
    bool IsStatic() override { return isStatic; }
    void SetUserData(void* data) override { userData = data; }
    virtual void SetPosition(const glm::vec3& p) { position = p; }
    /// Stores q and its rotation matrix.
    virtual void SetOrientation(const glm::quat& q);

    /// Mass and matrices, then the world's collider list and, when it can touch anything, the
    /// broad phase; once only.
    void AddToWorld();
    /// A shape, a size, and mass unless its body is static: what a collider needs in the tree.
    bool CanTouch() const;
    /// World matrices and world inertia from the current pose; the step is not used.
    void UpdateTransform(float step);
    /// Mass from the material's density and the shape's volume, and the local inertia from it.
    void ComputeMass();
    /// The local inertia again from the shape and the current mass.
    void ComputeLocalInertia();
    /// A world point in the collider's local frame.
    glm::vec3 WorldToLocal(const glm::vec3& p) const;
    void SetWorldMatrix(const glm::mat4& m) { SetWorld(m); }
    void SetInverseWorldMatrix(const glm::mat4& m) { inverseWorld = m; }

    /// world and what follows from it for the support functions.
    void SetWorld(const glm::mat4& m)
    {
        world = m;
        worldLinearTranspose = glm::transpose(glm::mat3(m));
    }

    Collider* prev = nullptr; ///< in the world's collider list
    Collider* next = nullptr;
    glm::vec3 scale{0.0f}; ///< zero until the caller sets it
    glm::mat3 rotation{1.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
    float mass = 0.0f;
    float inverseMass = 0.0f; ///< 0 when the mass is not positive
    glm::mat3 worldInertia{1.0f};
    glm::mat3 localInertia{1.0f};
    glm::mat3 localInverseInertia{1.0f};
    glm::mat3 worldInverseInertia{1.0f};
    glm::mat4 world{1.0f}; ///< T(position) * R(orientation) * S(scale); set through SetWorld
    glm::mat4 inverseWorld{1.0f};
    /// The transpose of world's linear part: takes a world direction into the shape's frame.
    glm::mat3 worldLinearTranspose{1.0f};
    std::int32_t proxyId = -1; ///< broad-phase leaf, -1 while not in the tree
    AABB aabb;
    std::uint16_t collisionLayer = 0xFFFF;
    std::uint16_t collisionMask = 0xFFFF;
    bool isStatic = false;
    bool isFemFragment;
    bool inWorld = false; ///< in the world's collider list
    Shape* shape = nullptr;
    RigidBody* body = nullptr;
    FtEntity* entity = nullptr;
    void* userData = nullptr;
};

Collider* CreateCollider(bool isFemFragment);

/// Record of a touching pair of which at least one collider has no body.
void AddBodylessRecord(Collider* a, Collider* b);
/// Record of a point added to the contact of two bodies; a and b are the contact's colliders.
void AddContactRecord(const glm::vec3& normal, Collider* a, Collider* b, bool isNewContact);
} // namespace Fractyl
