#pragma once
// Ties one body, one collider and one material together and puts them into the world when
// finalised; owns its body and collider. Listed by the entity manager in creation order.
// Caller's thread only.

#include "FractylPhysics/IFtEntity.h"

namespace Fractyl
{
class Collider;
class RigidBody;
struct Material;

class FtEntity : public IFtEntity
{
public:
    /// Appends itself to the entity manager's list; the manager must exist.
    FtEntity();
    /// Leaves the manager's list, then deletes its body and collider.
    ~FtEntity() override;
    FtEntity(const FtEntity&) = delete;
    FtEntity& operator=(const FtEntity&) = delete;

    /// An unknown name leaves the entity without a material.
    void SetMaterial(const char* name) override;
    void SetBody(IFtBody* body) override;
    void SetCollider(IFtCollider* collider) override;
    void SetPosition(const glm::vec3& p) override;
    void SetOrientation(const glm::quat& q) override;
    void Finalize() override;

    Collider* collider = nullptr;
    RigidBody* body = nullptr;
    Material* material = nullptr;
    FtEntity* prev = nullptr; ///< in the entity manager's list
    FtEntity* next = nullptr;
};
} // namespace Fractyl
