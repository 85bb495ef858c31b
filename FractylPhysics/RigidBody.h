#pragma once
// Dynamic state of a physics entity: pose, velocities, force and torque, and the mass and inertia
// it copies from its collider. Configured on the caller's thread; integrated and solved by the
// world's step, never both at once.

#include "FractylPhysics/ConstraintEdge.h"
#include "FractylPhysics/IConstraint.h"
#include "FractylPhysics/IFtBody.h"
#include "FractylPhysics/IntrusiveList.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace Fractyl
{
class Collider;
class FtEntity;

class RigidBody : public IFtBody
{
public:
    explicit RigidBody(bool makeStatic);
    /// Leaves the world's body list; every edge forgets this body.
    ~RigidBody() override;
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    void SetLinearVelocity(const glm::vec3& v) override { linearVelocity = v; }
    void SetLinearVelocityX(float x) override { linearVelocity.x = x; }
    void SetLinearVelocityY(float y) override { linearVelocity.y = y; }
    void AddLinearVelocityZ(float z) override { linearVelocity.z += z; }
    void SetLinearVelocityZ(float z) override { linearVelocity.z = z; }
    void SetAngularVelocity(const glm::vec3& w) override { angularVelocity = w; }
    void SetGravityScale(float s) override { gravityScale = s; }
    /// Zero inertia in body and collider, so torques and angular impulses do nothing.
    void LockRotation() override;
    /// Local inertia again from the shape; the world inertia follows after the next step.
    void UnlockRotation() override;
    bool IsStatic() override { return isStatic; }
    glm::vec3 GetPosition() override { return position; }
    glm::quat GetOrientation() override { return orientation; }
    glm::vec3* GetLinearVelocity() override { return &linearVelocity; }
    glm::vec3* GetAngularVelocity() override { return &angularVelocity; }
    void AddForce(const glm::vec3& f) override { force += f; }

    /// Joins the world's body list, once only.
    virtual void AddToWorld();
    /// Ignored by static bodies.
    virtual void ApplyLinearImpulse(const glm::vec3& j);
    virtual void ApplyAngularImpulse(const glm::vec3& j);
    virtual void SetPosition(const glm::vec3& p) { position = p; }
    virtual void SetOrientation(const glm::quat& q) { orientation = q; }
    /// Of the entity's material; 0 when it has none.
    virtual float GetRestitution();
    virtual float GetFriction();

    /// Mass and the four inertia matrices from the collider, unless static or without one.
    void UpdateMassFromCollider();
    void AddEdge(ConstraintEdge* edge) { edges.PushBack(edge); }
    void RemoveEdge(ConstraintEdge* edge) { edges.Remove(edge); }
    /// The contact with other, or null; found in whichever of the two bodies has fewer.
    IConstraint* FindContact(const RigidBody* other) const;
    /// Kept by the contacts themselves, for FindContact.
    void AddContact(const RigidBody* other, IConstraint* contact) { contacts.push_back({other, contact}); }
    void RemoveContact(const IConstraint* contact);

    RigidBody* prev = nullptr; ///< in the world's body list
    RigidBody* next = nullptr;
    glm::vec3 position{0.0f};
    glm::vec3 previousPosition{0.0f};
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::quat spin{1.0f, 0.0f, 0.0f, 0.0f}; ///< rate of change of the orientation at the last integration
    glm::vec3 force{0.0f};
    glm::vec3 torque{0.0f};
    glm::vec3 linearAcceleration{0.0f}; ///< the last one applied
    glm::vec3 angularAcceleration{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat previousOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    VelocityChange velocityChange; ///< solver's accumulated velocity change, zero between steps
    float mass = 0.0f;
    float inverseMass = 0.0f;
    glm::mat3 worldInertia{1.0f};
    glm::mat3 localInertia{1.0f};
    glm::mat3 localInverseInertia{1.0f};
    glm::mat3 worldInverseInertia{1.0f};
    bool isStatic;
    bool islandVisited = false;
    std::uint32_t solverSlot = 0; ///< in the solver's array of velocity changes, while islanded
    bool inWorld = false;
    float gravityScale = 1.0f;
    Collider* collider = nullptr;
    FtEntity* entity = nullptr;
    IntrusiveList<ConstraintEdge> edges; ///< constraints attached to this body, in creation order

    /// One of the body's contacts and the body on its other side.
    struct ContactLink
    {
        const RigidBody* other;
        IConstraint* contact;
    };
    /// The body's contacts side by side, so finding one reads no constraint; in no set order.
    std::vector<ContactLink> contacts;
};
} // namespace Fractyl
