// The shipped trees in a headless fixture level, with the gameplay routines, the game world's
// physics and the AI library: a long run with every weapon and the enemy, a knight's light
// attack, a homing shot going from one enemy to the next, and the enemy lobbing at the player.

#include "Tests/Game/Trees/TreeLevelTest.h"

#include <algorithm>
#include <set>
#include <string>

namespace
{
using Testing::TreeLevelTest;

TEST_F(TreeLevelTest, EveryShippedTreeRunsAThousandFramesWithoutACheck)
{
    // The other classes join beside the knight; the enemy and two dummies stand further off
    Entity* archer = Join(1, pc_Archer, Position(m_knight) + glm::vec3(3, 0, 0));
    Entity* ninja = Join(2, pc_Ninja, Position(m_knight) + glm::vec3(-3, 0, 0));
    Place("ENEMY_LOBBER", Position(m_knight) + glm::vec3(0, -12, 0));
    Place("DUMMY", Position(m_knight) + glm::vec3(4, -6, 0));
    Place("DUMMY", Position(m_knight) + glm::vec3(-4, -6, 0));

    // Each character goes through its four attacks, each held for a third of a second
    const std::vector<Entity*> characters = {m_knight, archer, ninja};
    std::set<std::string> spawned;
    for (int frame = 0; frame < 1000; ++frame)
    {
        const int attack = (frame / 60) % e_atTotal;
        for (Entity* character : characters)
            if (D().LookUpEntity(character->GetId()))
                Hold(character, frame % 60 < 20 ? static_cast<AttackType>(attack) : e_atInvalid);
        Frame();
        for (const auto& [id, entity] : D().GetAllEntities())
            if (const EntityDef* prototype = D().GetParentEntityDef(entity))
                spawned.insert(prototype->m_name);
    }

    // Every weapon's attack and the enemy's lob showed
    for (const char* prototype : {"KNIGHT_SWING", "KNIGHT_CHANNEL", "KNIGHT_DASH_BOX", "ARROW", "BOW_CHANNEL",
                                  "HOMING_ARROW", "STAR", "NINJA_PUFF", "LOB_SHOT", "LOB_LANDING"})
        EXPECT_EQ(spawned.count(prototype), 1u) << prototype;
}

TEST_F(TreeLevelTest, OneLightPressOfTheKnightHitsTheEnemyInFrontOnce)
{
    const glm::vec2 facing = m_knight->GetComponent<CharacterController>()->direction;
    Entity* dummy = Place("DUMMY", Position(m_knight) + glm::vec3(facing * 4.0f, 0.0f));
    Frames(10);
    ASSERT_EQ(Health(dummy), 50);

    // Pressed for one frame; the weapon lets go of it and swings once
    Hold(m_knight, e_atLight);
    std::set<unsigned> swings;
    for (int frame = 0; frame < 90; ++frame)
    {
        Frame();
        if (frame == 0)
            Hold(m_knight, e_atInvalid);
        for (Entity* swing : Live("KNIGHT_SWING"))
            swings.insert(swing->GetId());
    }
    EXPECT_EQ(swings.size(), 1u);
    EXPECT_EQ(Health(dummy), 40);
}

TEST_F(TreeLevelTest, AHomingShotHitsOneEnemyAndThenTheOther)
{
    const glm::vec3 at = Position(m_knight) + glm::vec3(0, -8, 0);
    Entity* first = Place("DUMMY", at + glm::vec3(3, 0, 0));
    Entity* second = Place("DUMMY", at + glm::vec3(-5, 0, 0));
    Frames(10);
    Entity* shot = Place("HOMING_ARROW", at);
    shot->GetComponent<Explode>()->damage = 5;

    // The mover seeks whatever its leaves chose
    std::vector<Entity*> order;
    for (int frame = 0; frame < 240 && order.size() < 2; ++frame)
    {
        Frame();
        for (Entity* dummy : {first, second})
            if (Health(dummy) < 50 && std::find(order.begin(), order.end(), dummy) == order.end())
                order.push_back(dummy);
    }
    EXPECT_EQ(order, (std::vector<Entity*>{first, second}));
    EXPECT_EQ(Health(first), 45);
    EXPECT_EQ(Health(second), 45);
}

TEST_F(TreeLevelTest, TheEnemyTurnsToThePlayerAndLobsAtIt)
{
    const glm::vec3 knight = Position(m_knight);
    Entity* enemy = Place("ENEMY_LOBBER", knight + glm::vec3(0, -10, 0));
    enemy->GetComponent<CharacterController>()->direction = {1, 0};

    std::vector<Entity*> shots;
    for (int frame = 0; frame < 180 && shots.empty(); ++frame)
    {
        Frame();
        shots = Live("LOB_SHOT");
    }
    ASSERT_EQ(shots.size(), 1u);

    // It faced the knight and threw at its feet, scattered by up to 4 units
    const glm::vec2 facing = enemy->GetComponent<CharacterController>()->direction;
    EXPECT_NEAR(facing.x, 0.0f, 0.05f);
    EXPECT_GT(facing.y, 0.95f);
    EXPECT_EQ(enemy->GetComponent<AIComponent>()->targetID, m_knight->GetId());
    const Move& lob = *shots[0]->GetComponent<Move>();
    EXPECT_EQ(lob.movementType, e_projectileLob);
    EXPECT_NEAR(lob.targetPos.x, knight.x, 4.0f);
    EXPECT_NEAR(lob.targetPos.y, knight.y, 4.0f);
    EXPECT_NEAR(lob.targetPos.z, knight.z - 1.2f, 0.1f);
    EXPECT_EQ(Live("LOB_LANDING").size(), 1u);
}
} // namespace
