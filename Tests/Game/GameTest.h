#pragma once
// The gameplay tests' fixture: a game over the test design below, out of any level, whose
// routines the tests drive one at a time through their hooks, with fake bodies in place of the
// physics library's.

#include "Core/Components.h"
#include "Tests/Game/FakeBody.h"
#include "Tests/Game/FakePhysicsEntity.h"
#include "Tests/Support/GameFixture.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Testing
{
/// Prototypes with the components each routine under test needs.
inline std::string GameTestDesign()
{
    const std::vector<std::string> playerClass = {"Transform", "Render", "PlayerController",
                                                  "CharacterController"};
    return Prototype("PLAYER_KNIGHT", playerClass) + Prototype("PLAYER_ARCHER", playerClass) +
           Prototype("PLAYER_NINJA", playerClass) +
           Prototype("PLAYER", {"Transform", "PlayerController", "CharacterController", "Inventory",
                                "AudioComponent"}) +
           Prototype("CHARACTER",
                     {"Transform", "CharacterController", "Body", "Collider", "AnimationController"}) +
           Prototype("BARE_CHARACTER", {"Transform", "CharacterController", "Body", "Collider"}) +
           Prototype("TARGET", {"Transform", "ResourceStore", "CharacterController", "Collider",
                                "AudioComponent", "PulsorComponent"}) +
           Prototype("HERO", {"Transform", "PlayerController", "ResourceStore"}) +
           Prototype("BLAST", {"Transform", "Explode", "Collider", "AudioComponent"}) +
           Prototype("STUN_PARTICLE_ATTACHMENT", {"Transform", "Attachable", "Explode"}) +
           Prototype("EFFECT", {"Transform"}) + Prototype("WALL", {"Transform", "Collider"}) +
           Prototype("DYING", {"Transform", "Death"}) + Prototype("WEAPON", {"Weapon"}) +
           Prototype("ARMED", {"Inventory"}, {{"Inventory", "weaponNames = WEAPON,WEAPON,WEAPON,WEAPON"}}) +
           Prototype("SCANNER", {"Scanner", "Collider"}) +
           Prototype("SCRIPTED", {"Transform", "ScriptComponent", "PassiveTrigger", "ResourceStore",
                                  "TranslatorComponent", "RotatorComponent", "BossComponent", "Render",
                                  "CharacterController"}) +
           Prototype("SCRIPT", {"ScriptComponent"}) +
           Prototype("TRIGGER", {"ScriptComponent", "PassiveTrigger", "Collider"}) +
           Prototype("ANIMATED",
                     {"Transform", "CharacterController", "AnimationController", "AnimationComponent"}) +
           Prototype("MOVER", {"Transform", "Move", "FtEntity"}) +
           Prototype("PLATFORM", {"Transform", "TranslatorComponent", "FtEntity", "Body", "Collider"}) +
           Prototype("TURNER", {"Transform", "RotatorComponent", "FtEntity"}) +
           Prototype("ATTACHED", {"Transform", "Attachable"}) +
           Prototype("PULSOR", {"PulsorComponent", "Render"}) +
           Prototype("EMITTER_HEALTH_BURST", {"Transform"});
}

/// The start-up script of the entity scripts' state in the test folder; it marks that it ran.
inline constexpr const char* kTestStartScript = "startScriptRan = true\n";

/// Component by component, within the tolerance.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class GameTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_dir.Write("Scripts/LuaScriptRoutineInit.lua", kTestStartScript);
        StartGame(GameTestDesign());
    }

    Entity* Clone(const std::string& prototype)
    {
        Entity* entity = D().CloneEntity(prototype);
        EXPECT_NE(entity, nullptr) << prototype;
        return entity;
    }

    template <class R> R& Get(const std::string& name)
    {
        R* routine = FindRoutine<R>(name);
        EXPECT_NE(routine, nullptr) << name;
        return *routine;
    }

    /// A contact record between two entities, as the physics routine leaves it in both lists.
    static FtCollisionRecord Contact(const Entity* a, const Entity* b, glm::vec3 normal = glm::vec3(0.0f))
    {
        FtCollisionRecord record;
        record.userDataA = &a->GetComponent<Collider>()->entityID;
        record.userDataB = &b->GetComponent<Collider>()->entityID;
        record.contactNormal = normal;
        return record;
    }

    /// Gives the entity's collider its id, as the physics routine does; returns the collider.
    static Collider& IdCollider(Entity* entity)
    {
        Collider& collider = *entity->GetComponent<Collider>();
        collider.entityID = entity->GetId();
        return collider;
    }

    /// The entities queued for creation since the last call, oldest first; then the queue is empty.
    std::vector<Entity*> TakeCreated()
    {
        std::vector<Entity*> created;
        auto& queue = Singleton<CreateEntity>()->entityIds;
        for (unsigned id : queue)
            created.push_back(D().LookUpEntity(id));
        queue.clear();
        return created;
    }

    /// Fake bodies live as long as the test; a deque keeps their addresses.
    FakeBody& NewBody(Entity* entity)
    {
        FakeBody& body = m_bodies.emplace_back();
        entity->GetComponent<Body>()->physicsBody = &body;
        return body;
    }

    /// Gives the entity's FtEntity a fake physics entity that lives as long as the test.
    FakePhysicsEntity& NewPhysicsEntity(Entity* entity)
    {
        FakePhysicsEntity& physics = m_physicsEntities.emplace_back();
        entity->GetComponent<FtEntity>()->physicsEntity = &physics;
        return physics;
    }

    std::deque<FakeBody> m_bodies;
    std::deque<FakePhysicsEntity> m_physicsEntities;
};
} // namespace Testing
