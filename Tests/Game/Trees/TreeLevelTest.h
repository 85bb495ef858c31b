#pragma once
// The fixture level of the shipped trees: the tree fixture's design file and level, the shipped
// scripts, the gameplay, physics and AI routines, and the first player's knight, settled on the
// floor. Frames run on the workers; the tests read and change entities between frames.

#include "AI/AIComponent.h"
#include "Tests/Physics/PhysicsTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Testing
{
inline std::string FixtureDesign()
{
    std::ifstream file(std::filesystem::path(PT_TREE_FIXTURE) / "Levels" / "design.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class TreeLevelTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(m_dir.Path() / "Scripts");
        fs::copy(fs::path(PT_SHIPPED_DATA) / "Scripts", m_dir.Path() / "Scripts",
                 fs::copy_options::recursive);
        fs::create_directories(m_dir.Path() / "Levels");
        fs::copy_file(fs::path(PT_TREE_FIXTURE) / "Levels" / "Trees.level",
                      m_dir.Path() / "Levels" / "Trees.level");
        m_libraries.push_back("AI");
        Start(FixtureDesign(), {"-nomenu", "-l", "Trees"});

        // The knight of the first player spawns after the first frame; a second lets it settle
        Frames(60);
        m_knight = D().LookUpEntity(Singleton<PlayerDataComponent>()->m_playerDataArray[0].m_playerID);
        ASSERT_NE(m_knight, nullptr);
        ASSERT_EQ(D().GetParentEntityDef(m_knight), D().GetEntityDef("PLAYER_KNIGHT"));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    static glm::vec3 Position(const Entity* entity) { return entity->GetComponent<Transform>()->pos; }
    static int Health(const Entity* entity)
    {
        return entity->GetComponent<ResourceStore>()->resources[e_rtHealth].current;
    }
    /// The live entities cloned from the prototype.
    std::vector<Entity*> Live(const char* prototype)
    {
        std::vector<Entity*> found;
        for (const auto& [id, entity] : D().GetAllEntities())
            if (D().GetParentEntityDef(entity) == D().GetEntityDef(prototype))
                found.push_back(entity);
        return found;
    }
    /// The character of a player who joins in the slot, spawned at a place.
    Entity* Join(unsigned slot, PlayerClass playerClass, const glm::vec3& at)
    {
        PlayerData& player = Singleton<PlayerDataComponent>()->m_playerDataArray.at(slot);
        player.joined = true;
        player.m_class = playerClass;
        player.respawnLoc = at;
        player.respawn = true;
        Frames(2);
        Entity* character = D().LookUpEntity(player.m_playerID);
        EXPECT_NE(character, nullptr) << "slot " << slot;
        return character;
    }
    /// Asks for the attack of the slot, as the player controller does while its key is held.
    static void Hold(Entity* character, AttackType attack)
    {
        character->GetComponent<Inventory>()->currentAttackType = attack;
    }

    Entity* m_knight = nullptr;
};
} // namespace Testing
