/*
 * Gives a surface tetrahedron something to collide with: its first face makes a fragment of
 * collider, body and shape, and SetUpFragment links the three and adds them to the world. A face
 * that comes before the stiffness is ready only makes the fragment, which then waits for a later
 * SetUpFragment call. UpdateFragment carries motion one way, from the nodes to the fragment.
 */
#include "FractylPhysics/FEMElement.h"

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/FtMath.h"
#include "FractylPhysics/RigidBodyProxyFEM.h"
#include "FractylPhysics/ShapeFEMTetrahedron.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace Fractyl
{
FEMElement::FEMElement()
{
    ke.fill(glm::mat3(1.0f));
    nodes.fill(-1);
    faces.reserve(kFaceRoom);
}

FEMElement::~FEMElement()
{
    // Left to themselves the members would go in reverse order of declaration, shape first, while
    // the collider still points at it.
    fragmentCollider.reset();
    fragmentBody.reset();
    fragmentShape.reset();
}

// Defaulted here, where the fragment's three types are complete, as unique_ptr needs in order to
// delete them.
FEMElement::FEMElement(FEMElement&&) noexcept = default;
FEMElement& FEMElement::operator=(FEMElement&&) noexcept = default;

void FEMElement::AddFace(std::int32_t triangle, const FEMPools& pools)
{
    faces.push_back(triangle);
    if (faces.size() != 1)
        return;
    fragmentCollider.reset(CreateCollider(true));
    fragmentBody = std::make_unique<RigidBodyProxyFEM>(pools, index);
    fragmentShape = std::make_unique<ShapeFEMTetrahedron>(pools);
    // A crack face during a step: the element is built, its fragment joins at once.
    if (stiffnessReady)
        SetUpFragment(pools);
}

void FEMElement::SetUpFragment(const FEMPools& pools)
{
    if (faces.empty())
        return;
    fragmentShape->element = index;
    fragmentCollider->shape = fragmentShape.get();
    fragmentCollider->body = fragmentBody.get();
    fragmentCollider->AddToWorld();
    fragmentBody->collider = fragmentCollider.get();
    fragmentBody->AddToWorld();
    UpdateFragment(*pools.nodes);
}

void FEMElement::UpdateFragment(const FEMNodePool& pool)
{
    if (!fragmentBody)
        return;
    RigidBodyProxyFEM& body = *fragmentBody;
    // Must be non-zero by now: the inverse mass and the linear velocity divide by it.
    const float m = islandMass;
    body.mass = m;
    body.inverseMass = 1.0f / m;
    fragmentCollider->SetPosition(centroid);
    body.SetPosition(centroid);

    // Momentum and angular momentum of the four nodes about the centroid; the inertia spreads the
    // island's mass over the four corners.
    glm::vec3 momentum(0.0f), angular(0.0f);
    glm::mat3 inertia(0.0f);
    for (const std::int32_t index : nodes)
    {
        const FEMNode& node = pool[index];
        const glm::vec3 r = node.position - centroid;
        momentum += node.mass * node.velocity;
        angular += node.mass * glm::cross(r, node.velocity);
        // Point-mass term: with m = 4 and r = (1, 0, 0) a corner adds diag(0, 1, 1), nothing about
        // the axis it lies on.
        inertia += (m * 0.25f) * (glm::dot(r, r) * glm::mat3(1.0f) - glm::outerProduct(r, r));
    }
    body.SetLinearVelocity(momentum / m);
    body.worldInertia = inertia;
    body.worldInverseInertia = FtMath::InverseOrZero(inertia);
    body.SetAngularVelocity(body.worldInverseInertia * angular);

    const glm::mat4 turn(rotation);
    fragmentCollider->SetWorldMatrix(glm::translate(glm::mat4(1.0f), centroid) * turn);
    // The inverse of T R is R transposed times the opposite translation, which holds only while
    // rotation is orthonormal.
    fragmentCollider->SetInverseWorldMatrix(glm::transpose(turn) *
                                            glm::translate(glm::mat4(1.0f), -centroid));
}
} // namespace Fractyl
