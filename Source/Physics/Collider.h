#pragma once
// An entity's collision shape, its layers and the contacts the physics library reports for it.

#include "Core/Component.h"
#include "Core/MetaTable.h"
#include "FractylPhysics/FtCollisionRecord.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#define PT_VALUES_ColliderShape(V) V(e_sphere, 0) V(e_box, 1) V(e_cylinder, 2)
PT_DECLARE_ENUM(ColliderShape, signed char, PT_VALUES_ColliderShape)

#define PT_VALUES_CollisionLayer(V)                                                                          \
    V(e_playerLayer, 0)                                                                                      \
    V(e_playerBulletLayer, 1)                                                                                \
    V(e_worldLayer, 2)                                                                                       \
    V(e_enemyLayer, 3)                                                                                       \
    V(e_enemyBulletLayer, 4)                                                                                 \
    V(e_triggerLayer, 5)                                                                                     \
    V(e_enemy_nonCollideLayer, 6)                                                                            \
    V(e_worldColliderLayer, 7)                                                                               \
    V(e_enemyGhostLayer, 8)
PT_DECLARE_ENUM(CollisionLayer, signed char, PT_VALUES_CollisionLayer)

#define PT_FIELDS_Collider(F)                                                                                \
    /** Only zeroed and copied. */                                                                           \
    F(PLAIN, std::uint32_t, reservedWord, (0u))                                                              \
    /** This collider's contacts as the physics library reports them. */                                     \
    F(PLAIN, std::vector<FtCollisionRecord>, contacts, ())                                                   \
    F(LUA, unsigned short, collisionMask, (255))                                                             \
    F(LUA, unsigned short, collisionLayer, (255))                                                            \
    F(LUA, unsigned, entityID, (0u))                                                                         \
    F(SAVED, CollisionLayer, gameLayer, (e_worldLayer))                                                      \
    /** Size of the shape per axis. */                                                                       \
    F(SAVED, glm::vec3, scale, (1.0f))                                                                       \
    F(SAVED, ColliderShape, physShape, (e_sphere))

// The collision shape of an entity and its contacts of the latest physics step. Changed only by
// the routine that declared write access to it; the physics library fills the contacts.
class CORE_API Collider : public Component
{
    PT_COMPONENT_BODY(Collider)
    PT_DECLARE_FIELDS(PT_FIELDS_Collider)
};

#define PT_REGISTRATION_COLLIDER(R)                                                                          \
    R(ENUM, ColliderShape, ColliderShape, "ColliderShape")                                                   \
    R(ENUM, CollisionLayer, CollisionLayer, "CollisionLayer")                                                \
    R(COMPONENT, Collider, Collider, "Collider")
