#pragma once
// The game world's physics in a game: the shipped resource list and materials in the scratch
// folder, the world made by InitPhysics, and the game's routines over a test design, run frame by
// frame. Entities are announced, and so get their physics entities, at the end of a frame.

#include "Core/Components.h"
#include "FractylPhysics/FractylPhysics.h"
#include "Physics/Physics.h"
#include "Tests/Support/GameFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Testing
{
/// The player classes, which the player-spawning routine looks for when it starts.
inline std::string PlayerClasses(const std::map<std::string, std::string>& values = {})
{
    const std::vector<std::string> components = {
        "Transform", "Render",   "PlayerController", "CharacterController", "Body",
        "Collider",  "FtEntity", "ResourceStore",    "AudioComponent"};
    return Prototype("PLAYER_KNIGHT", components, values) + Prototype("PLAYER_ARCHER", components, values) +
           Prototype("PLAYER_NINJA", components, values);
}

/// A body, its collider and its material: "Body", "Collider", "FtEntity" entries.
inline std::string Solid(const std::string& name, const std::string& body, const std::string& collider,
                         const std::string& material, const std::vector<std::string>& more = {})
{
    std::vector<std::string> components = {"Transform", "Body", "Collider", "FtEntity"};
    components.insert(components.end(), more.begin(), more.end());
    return Prototype(name, components, {{"Body", body}, {"Collider", collider}, {"FtEntity", material}});
}

class PhysicsTest : public GameFixture
{
protected:
    void TearDown() override
    {
        GameFixture::TearDown();
        DestroyPhysics();
    }

    /// The shipped physics resources, then the world, then the game.
    void Start(const std::string& design, const std::vector<std::string>& arguments = {})
    {
        if (!std::filesystem::exists("Physics/Resources.xml"))
        {
            std::filesystem::create_directories("Physics");
            for (const char* file : {"Resources.xml", "Materials.xml"})
                std::filesystem::copy_file(std::filesystem::path(PT_SHIPPED_DATA) / "Physics" / file,
                                           std::filesystem::path("Physics") / file);
        }
        InitPhysics();
        StartGame(design, arguments);
    }

    /// A clone, announced (and given its physics) by one frame.
    Entity* Place(const std::string& prototype, glm::vec3 position)
    {
        Entity* entity = D().CloneEntity(prototype);
        EXPECT_NE(entity, nullptr) << prototype;
        entity->GetComponent<Transform>()->pos = position;
        Frame();
        return entity;
    }

    static std::vector<FtCollisionRecord> Contacts(const Entity* entity)
    {
        return entity->GetComponent<Collider>()->contacts;
    }
    /// Whether the entity touches the other in its contact list.
    static bool Touches(const Entity* entity, const Entity* other)
    {
        for (const FtCollisionRecord& r : Contacts(entity))
            for (const void* side : {r.userDataA, r.userDataB})
                if (side == &other->GetComponent<Collider>()->entityID)
                    return true;
        return false;
    }
};
} // namespace Testing
