#pragma once
// How the behaviour-tree leaves reach the world: components through the blackboard's routine
// (checked against its declarations) or an entity's own table, entities by id, clones of
// prototypes, the destruction queue and the Singleton's components; the geometry of facings; and
// the start of every leaf that spawns from a weapon's prototype. Used by the leaves on the thread
// of the routine that ticks their tree.

#include "Core/BTScriptFunctions.h"
#include "Core/BehaviorTree.h"
#include "Core/Design.h"
#include "Core/DestroyEntity.h"
#include "Core/Entity.h"
#include "Core/Transform.h"
#include "Game/CameraShakeComponent.h"
#include "Game/Combat.h"
#include "Game/Movement.h"
#include "Game/RotatorComponent.h"

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Leaf
{
/// Degrees to radians, as the leaves turn them.
constexpr float kDegreesToRadians = 0.017453292f;

/// The blackboard's owner; null without a blackboard.
inline Entity* OwnerOf(const Blackboard* blackboard)
{
    return blackboard ? blackboard->owner : nullptr;
}

/// The entity's component through the blackboard's routine, with write access.
template <class C> C* Write(Blackboard* blackboard, Entity* entity)
{
    return BTScript::GetComponent<C>(entity, blackboard);
}
/// The same with read access.
template <class C> const C* Read(Blackboard* blackboard, Entity* entity)
{
    return BTScript::GetComponentConst<C>(entity, blackboard);
}
/// The entity's own component, which needs no declaration: for clones and the Singleton.
template <class C> C* Own(const Entity* entity)
{
    return entity ? entity->GetComponent<C>() : nullptr;
}
/// The Singleton entity's component.
template <class C> C* Singleton()
{
    return Design::GetInstance() ? Own<C>(Design::Get().GetSingletonEntity()) : nullptr;
}

/// The live entity of an id; null for 0 and for entities already gone.
inline Entity* Find(unsigned id)
{
    return Design::FindLive(id);
}

/// Whether a prototype is there and its clones carry a component of each type.
template <class... C> bool Provides(const EntityDef* prototype)
{
    return prototype && (prototype->HasComponentType(C::GetComponentType()) && ...);
}
/// A clone of the prototype, queued for announcement; null when there is none.
inline Entity* Clone(EntityDef* prototype)
{
    return prototype && Design::GetInstance() ? Design::Get().CloneEntity(prototype) : nullptr;
}
/// The prototype of that name in the Design, or null.
inline EntityDef* Prototype(const char* name)
{
    return Design::GetInstance() ? Design::Get().GetEntityDef(name) : nullptr;
}

/// A clone of the prototype, whose clones carry a Transform, placed at pos; null when cloning
/// fails.
inline Entity* CloneAt(EntityDef* prototype, const glm::vec3& pos)
{
    Entity* clone = Clone(prototype);
    if (clone)
        Own<Transform>(clone)->pos = pos;
    return clone;
}
/// The same, turned as given.
inline Entity* CloneAt(EntityDef* prototype, const glm::vec3& pos, const glm::quat& rotation)
{
    Entity* clone = CloneAt(prototype, pos);
    if (clone)
        Own<Transform>(clone)->rotation = rotation;
    return clone;
}

/// Queues an entity for destruction at the end of the frame.
inline void Destroy(unsigned id)
{
    if (DestroyEntity* queue = Singleton<DestroyEntity>())
        queue->entityIds.push_back(id);
}

/// The point d units in front of pos along the ground facing, at pos's height.
inline glm::vec3 InFront(const glm::vec3& pos, const glm::vec2& facing, float d)
{
    return {pos.x + facing.x * d, pos.y + facing.y * d, pos.z};
}
/// The facing as a ground direction (z 0).
inline glm::vec3 Flat(const glm::vec2& facing)
{
    return {facing.x, facing.y, 0.0f};
}
/// The yaw of a facing: 0 for (0, -1), a quarter turn for (1, 0).
inline float YawOf(const glm::vec2& facing)
{
    return std::atan2(facing.x, -facing.y);
}
/// A turn of theta radians about z, stored (0, 0, sin(theta/2), cos(theta/2)).
inline glm::quat Yaw(float theta)
{
    return glm::quat(std::cos(theta * 0.5f), 0.0f, 0.0f, std::sin(theta * 0.5f));
}
/// A shot standing upright along the facing: the normalised turn of the matrix Rz(yaw)·Rx(90°),
/// the quarter turn about x applied first.
inline glm::quat ShotRotation(const glm::vec2& facing)
{
    const glm::mat4 spin = glm::rotate(glm::mat4(1.0f), YawOf(facing), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 upright = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat rotation = glm::quat_cast(glm::mat3(spin * upright));
    const float length = glm::length(rotation);
    return length > 0.0f ? rotation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Gives the camera shake new figures; a shake already running goes on with them.
inline void ChangeShake(CameraShakeComponent& shake, float seconds, float amplitude, float frequency)
{
    shake.timer = seconds;
    shake.amplitude = amplitude;
    shake.frequency = frequency;
}
/// A fresh shake of those figures, which the camera routine starts.
inline void StartShake(CameraShakeComponent& shake, float seconds, float amplitude, float frequency)
{
    ChangeShake(shake, seconds, amplitude, frequency);
    shake.isShaking = false;
}

/// How a wave leaves its centre: its distance from it, its height (absolute, not relative to the
/// centre) and its speed.
struct WaveShape
{
    float radius;
    float height;
    float speed;
};
/// A wave of the prototype, whose clones carry a Transform and a TranslatorComponent, sent out from
/// the centre along the angle in degrees: placed radius units out at the wave's height, turned to
/// its way, and moved by its translator through its physics body for duration seconds (-1 for
/// ever). A clone that fails is skipped.
inline void SpawnWave(EntityDef* prototype, const glm::vec3& centre, float degrees, const WaveShape& shape,
                      float duration)
{
    const float angle = degrees * kDegreesToRadians;
    const glm::vec2 way(std::cos(angle), std::sin(angle));
    Entity* wave = CloneAt(
        prototype, glm::vec3(centre.x + way.x * shape.radius, centre.y + way.y * shape.radius, shape.height),
        Yaw(angle));
    if (!wave)
        return;
    TranslatorComponent* translator = Own<TranslatorComponent>(wave);
    translator->mode = tm_VelocityDuration;
    translator->usePhysics = true;
    translator->velocity = glm::vec3(way * shape.speed, 0.0f);
    translator->duration = duration;
}

/// The weapon's damage collider under the owner, lowered by the owner's Collider::scale.x and turned
/// as the owner, with an emitter of the named prototype at the same place when that is below height
/// 3; false, spawning nothing, when the weapon, the owner's Transform or Collider, or a prototype or
/// one of its parts is missing.
bool SplashUnderOwner(Blackboard* blackboard, const char* emitter);

/// How a spawning leaf takes the owner's Transform through the routine.
enum class OwnerAccess
{
    e_read,
    e_write,
};

/// What a leaf that spawns from one of the weapon's prototypes starts from: the weapon, the owner's
/// Transform and CharacterController, and the clone. It is all null, and nothing is cloned, when
/// the weapon, the prototype, one of the prototype's parts or one of the owner's is missing.
struct Spawn
{
    Weapon* weapon = nullptr;
    const Transform* owner = nullptr;
    const CharacterController* controller = nullptr;
    Entity* clone = nullptr;

    explicit operator bool() const { return clone != nullptr; }
};

/// Clones the weapon's prototype, whose clones must carry a Transform and the Parts.
template <class... Parts>
Spawn SpawnFrom(Blackboard* blackboard, EntityDef* Weapon::*prototype, OwnerAccess access)
{
    Weapon* weapon = blackboard ? blackboard->weapon : nullptr;
    if (!weapon || !Provides<Transform, Parts...>(weapon->*prototype))
        return {};
    const Transform* owner = access == OwnerAccess::e_write ? Write<Transform>(blackboard, blackboard->owner)
                                                            : Read<Transform>(blackboard, blackboard->owner);
    const CharacterController* controller = Read<CharacterController>(blackboard, blackboard->owner);
    Entity* clone = owner && controller ? Clone(weapon->*prototype) : nullptr;
    return clone ? Spawn{weapon, owner, controller, clone} : Spawn{};
}

/// Puts a spawned shot d units in front of the owner at nozzle height, flying along the facing.
inline void Launch(const Spawn& shot, float d)
{
    Transform* transform = Own<Transform>(shot.clone);
    transform->pos = InFront(shot.owner->pos, shot.controller->direction, d);
    transform->pos.z += shot.weapon->nozzleHeight;
    Own<Move>(shot.clone)->direction = Flat(shot.controller->direction);
}
} // namespace Leaf
