/*
 * Mirrors the game's entities into the physics world and carries the results back. Creating an
 * entity builds its collider, body and physics entity from its components and keeps the pointers
 * in a record under the entity's id. Each update pushes in the poses of what the world does not
 * move, steps the world, reads the dynamic poses back and then deals out the contacts. A contact
 * names its sides by the address of a collider's entityID, which ties it to a record. Releasing
 * writes through the record's component pointers, so it has to run while those components still
 * exist.
 */
#include "Physics/PhysicsRoutine.h"

#include "Base/AssertHandler.h"
#include "Core/Entity.h"
#include "Core/Transform.h"
#include "FractylPhysics/FractylPhysics.h"
#include "Physics/Body.h"
#include "Physics/Collider.h"
#include "Physics/CollisionLayers.h"
#include "Physics/FtEntity.h"
#include "Physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

namespace
{
PhysicsRoutine s_physicsRoutine;

// The library's shape names are the enumerators without their prefix.
#define PT_COLLIDER_SHAPE_NAME(name, value) &#name[2],
// Skipping two characters turns e_sphere into "sphere". The table is indexed by the enumerator's
// value, so the values have to run from 0 without gaps.
constexpr const char* kShapeNames[] = {PT_VALUES_ColliderShape(PT_COLLIDER_SHAPE_NAME)};
#undef PT_COLLIDER_SHAPE_NAME

const char* ShapeName(int shape)
{
    return shape >= 0 && shape < static_cast<int>(std::size(kShapeNames)) ? kShapeNames[shape] : nullptr;
}

/// A Body's gravity factor of 10 is ordinary gravity.
constexpr float kGravityFactorScale = 10.0f;
/// The step probe's speed along x.
constexpr glm::vec3 kProbeVelocity{1.0f, 0.0f, 0.0f};

/// Reports a bad value of an entity once per value.
void ReportOnce(std::bitset<256>& reported, int value, const Entity& entity, const std::string& what)
{
    // The reported values come from signed char enums, so the cast keeps each inside the 256 bits:
    // -1 becomes bit 255.
    const auto bit = static_cast<unsigned char>(value);
    if (reported.test(bit))
        return;
    reported.set(bit);
    Base::ReportProblem("Entity \"" + entity.m_name + "\": " + what + "; it gets no physics");
}
} // namespace

PhysicsRoutine::PhysicsRoutine() : Routine(-1, false)
{
    m_componentEntries.resize(4);
    RegisterComponent(Transform::GetComponentType(), 3, e_caWrite, kPriority);
    RegisterComponent(Collider::GetComponentType(), 2, e_caWrite, kPriority);
    RegisterComponent(FtEntity::GetComponentType(), 1, e_caWrite, kPriority);
    // The built-in scanner has no body.
    RegisterComponent(Body::GetComponentType(), 0, e_caWrite | e_caOptional, kPriority);
}

void PhysicsRoutine::OnInitAppPrivate()
{
    // The world has to exist by now. Without one m_world stays null, entities get records but no
    // physics, and Update does nothing.
    m_world = PhysicsWorld::Get();
    if (!m_world || m_stepProbe)
        return;
    m_stepProbeBody = CreateFractylBody(false);
    // Without gravity the probe moves only by the velocity that Update gives it.
    m_stepProbeBody->SetGravityScale(0.0f);
    m_stepProbe = CreateFractylEntity();
    m_stepProbe->SetBody(m_stepProbeBody);
    m_stepProbe->Finalize();
}

void PhysicsRoutine::OnDestroyAppPrivate()
{
    // The world may already be gone, and with it everything it held.
    if (m_world && m_world == PhysicsWorld::Get())
    {
        for (auto& [id, record] : m_records)
            ReleasePhysicsEntity(record);
        // The probe's body goes with its entity, so it is not destroyed separately.
        DestroyFractylEntity(m_stepProbe);
    }
    m_records.clear();
    m_stepProbe = nullptr;
    m_stepProbeBody = nullptr;
    m_releasedSinceStep.clear();
    m_world = nullptr;
}

void PhysicsRoutine::OnEntityCreated(Entity* entity)
{
    Record& record = m_records[entity->GetId()];
    // Does nothing for a fresh record. If the id already had one, its physics entity has to go
    // before the component pointers below are replaced, since the release writes through the old
    // ones.
    ReleasePhysicsEntity(record);
    record.transform = entity->GetComponent<Transform>();
    record.collider = entity->GetComponent<Collider>();
    record.ftEntity = entity->GetComponent<FtEntity>();
    record.body = entity->GetComponent<Body>();

    // A copied entity holds its source's pointers: it never keeps them.
    record.ftEntity->physicsEntity = nullptr;
    if (record.body)
        record.body->physicsBody = nullptr;
    if (m_world)
        MakePhysicsEntity(*entity, record);
}

// Shape, material and layer are all checked before anything is created in the library, so a
// failure leaves nothing to release and the record's physics pointers null.
bool PhysicsRoutine::MakePhysicsEntity(const Entity& entity, Record& record)
{
    Collider& collider = *record.collider;
    const char* shape = ShapeName(collider.physShape);
    if (!shape)
    {
        ReportOnce(m_reportedShapes, collider.physShape, entity,
                   "unknown collider shape " + std::to_string(collider.physShape));
        return false;
    }
    const int material = record.ftEntity->physMaterial;
    if (!PhysicsWorld::HasMaterial(material))
    {
        const char* name = PhysicsWorld::MaterialName(material);
        ReportOnce(m_reportedMaterials, material, entity,
                   name ? std::string("material \"") + name + "\" is not defined in " +
                              PhysicsWorld::kResourceList
                        : "unknown material " + std::to_string(material));
        return false;
    }
    const auto filter = CollisionLayers::FilterOf(collider.gameLayer);
    if (!filter)
    {
        ReportOnce(m_reportedLayers, collider.gameLayer, entity,
                   "unknown collision layer " + std::to_string(collider.gameLayer));
        return false;
    }

    // The collider: its records come back with the entity's id as their user data.
    collider.entityID = entity.GetId();
    // A trigger, layer 5, gets layer bit 1 << 5 = 32 and mask 1, the bit of the player layer
    // alone.
    collider.collisionLayer = filter->layer;
    collider.collisionMask = filter->mask;
    IFtCollider* physicsCollider = CreateFractylCollider();
    physicsCollider->SetShape(shape);
    physicsCollider->SetScale(collider.scale);
    physicsCollider->SetCollisionLayer(filter->layer);
    physicsCollider->SetCollisionMask(filter->mask);
    // The library gets the address, not the number, so the Collider must stay in place as long as
    // its physics entity lives.
    physicsCollider->SetUserData(&collider.entityID);

    IFtBody* body = nullptr;
    if (record.body)
    {
        body = CreateFractylBody(record.body->isStatic);
        // A factor of 10 gives a scale of 1, a factor of 5 gives 0.5.
        body->SetGravityScale(record.body->gravityFactor / kGravityFactorScale);
    }

    IFtEntity* physicsEntity = CreateFractylEntity();
    physicsEntity->SetMaterial(PhysicsWorld::MaterialName(material));
    // The body is null for an entity without a Body; such an entity has only its collider and
    // follows its Transform.
    physicsEntity->SetBody(body);
    physicsEntity->SetCollider(physicsCollider);
    physicsEntity->SetPosition(record.transform->pos);
    physicsEntity->SetOrientation(record.transform->rotation);
    physicsEntity->Finalize();

    record.physicsEntity = physicsEntity;
    record.physicsBody = body;
    record.dynamic = body && !record.body->isStatic;
    record.ftEntity->physicsEntity = physicsEntity;
    if (record.body)
        record.body->physicsBody = body;
    return true;
}

void PhysicsRoutine::ReleasePhysicsEntity(Record& record)
{
    if (!record.physicsEntity)
        return;
    // The components are cleared only if they still hold the pointers made for this record; a
    // pointer to anything else is left alone.
    if (record.ftEntity->physicsEntity == record.physicsEntity)
        record.ftEntity->physicsEntity = nullptr;
    if (record.body && record.body->physicsBody == record.physicsBody)
        record.body->physicsBody = nullptr;
    // Kept as a bare address to compare with, never to read through, because the Collider may be
    // gone by the time the list is searched.
    m_releasedSinceStep.push_back(&record.collider->entityID);
    // The entity takes its body and collider with it.
    DestroyFractylEntity(record.physicsEntity);
    record.physicsEntity = nullptr;
    record.physicsBody = nullptr;
    record.dynamic = false;
}

void PhysicsRoutine::OnEntityDestroyed(Entity* entity)
{
    const auto it = m_records.find(entity->GetId());
    if (it == m_records.end())
        return;
    ReleasePhysicsEntity(it->second);
    m_records.erase(it);
}

void PhysicsRoutine::OnDestroyGame()
{
    // Only the entities go: the world and the step probe stay for the next game, and the released
    // addresses stay listed until a step runs.
    for (auto& [id, record] : m_records)
        ReleasePhysicsEntity(record);
    m_records.clear();
    Routine::OnDestroyGame();
}

void PhysicsRoutine::Update(float dt)
{
    if (!m_world)
        return;

    // What the world does not move stands where its Transform puts it.
    for (auto& [id, record] : m_records)
    {
        if (!record.physicsEntity || record.dynamic)
            continue;
        record.physicsEntity->SetPosition(record.transform->pos);
        record.physicsEntity->SetOrientation(record.transform->rotation);
    }

    // The probe starts from 0 before every update; otherwise the distance from an earlier step
    // would pass for a new one. One step of 1/120 s takes it to about 0.008.
    m_stepProbe->SetPosition(glm::vec3(0.0f));
    m_stepProbeBody->SetLinearVelocity(kProbeVelocity);
    m_world->Update(dt);
    const bool stepped = Stepped();
    // After a step the library's records are new, so the released addresses no longer need to be
    // filtered out.
    if (stepped)
        m_releasedSinceStep.clear();

    // The world's bodies give their poses back.
    for (auto& [id, record] : m_records)
    {
        if (!record.dynamic)
            continue;
        // The world's pose overwrites the Transform every frame, so moving a dynamic entity takes
        // its physics body; a change to its Transform alone is lost here.
        record.transform->pos = record.physicsBody->GetPosition();
        record.transform->rotation = record.physicsBody->GetOrientation();
    }
    HandOutContacts(stepped);
}

bool PhysicsRoutine::Stepped()
{
    return m_stepProbeBody->GetPosition().x > 0.0f;
}

void PhysicsRoutine::HandOutContacts(bool stepped)
{
    // Every list is emptied each frame, even without a step, and filled again from the library's
    // records, so contacts do not pile up.
    for (auto& [id, record] : m_records)
        record.collider->contacts.clear();

    unsigned count = 0;
    const FtCollisionRecord* records = GetFtCollisionRecords(count);
    for (unsigned i = 0; i < count; ++i)
    {
        const FtCollisionRecord& contact = records[i];
        Collider* a = SideCollider(contact.userDataA, stepped);
        Collider* b = SideCollider(contact.userDataB, stepped);
        if (!a || !b)
            continue;
        // Both sides get the same record, with A and B not swapped, so a reader has to check which
        // side is its own. A contact with one unknown side is dropped for both.
        a->contacts.push_back(contact);
        if (b != a)
            b->contacts.push_back(contact);
    }
}

Collider* PhysicsRoutine::SideCollider(const void* userData, bool stepped) const
{
    if (!userData)
        return nullptr;
    // Without a step the records are the previous step's: a side released since then is gone.
    if (!stepped && std::find(m_releasedSinceStep.begin(), m_releasedSinceStep.end(), userData) !=
                        m_releasedSinceStep.end())
        return nullptr;
    // The id finds the record and the address confirms it: if the id now belongs to a different
    // Collider, the addresses differ and the side is refused.
    const auto it = m_records.find(*static_cast<const unsigned*>(userData));
    if (it == m_records.end() || !it->second.physicsEntity || &it->second.collider->entityID != userData)
        return nullptr;
    return it->second.collider;
}
