/*
 * Plays a small level frame by frame and checks walking, jumping, a blast, a scan and the loss of
 * the player. The fixture writes the level, starts the game on it, lets it settle and looks up the
 * player and the enemy. Each test then sets keys, clones an entity or fills a singleton, steps
 * some frames and reads the components back. Sixty frames make a second, which the expected
 * distances rest on.
 */
#include "Game/GroundingRoutine.h"
#include "Tests/Physics/PhysicsTest.h"

#include <glm/geometric.hpp>

namespace
{
using Testing::Prototype;
using Testing::Solid;

// Repeats the speed written in the player's CharacterController text below; the two have to change
// together.
constexpr float kSpeed = 4.0f;
constexpr unsigned kD = 7, kSpace = 44;

// The enemy has speed 0, so its movement in the blast test comes from the knockback. That is 6
// units a second for 0.5 s, some 3 units.
std::string Design()
{
    const std::string cylinder = "scale = 0.5,0.5,1\nphysShape = 2";
    return Testing::PlayerClasses({{"CharacterController", "speed = 4\njumpSpeed = 8"},
                                   {"Collider", "gameLayer = 0\n" + cylinder},
                                   {"ResourceStore", "resources = {100,0,0,1},{0,0,0,0}"}}) +
           Solid("FLOOR", "isStatic = 1", "gameLayer = 2\nscale = 20,20,1\nphysShape = 1",
                 "physMaterial = 2") +
           Prototype("ENEMY",
                     {"Transform", "Body", "Collider", "FtEntity", "ResourceStore", "CharacterController"},
                     {{"Collider", "gameLayer = 3\n" + cylinder},
                      {"ResourceStore", "resources = {50,0,0,1},{0,0,0,0}"},
                      {"CharacterController", "speed = 0"}}) +
           Prototype("BLAST", {"Transform", "Collider", "FtEntity", "Explode"},
                     {{"Collider", "gameLayer = 1\nphysShape = 0"},
                      {"Explode", "damage = 10\nknockback = 1\nknockbackSpeed = 6\nknockbackZSpeed = 3\n"
                                  "knockbackDuration = 0.5"}}) +
           Prototype("STUN_PARTICLE_ATTACHMENT", {"Transform", "Attachable", "Explode"});
}

// The fixture level: a floor whose top is at z -1, and an enemy two units in front of the player,
// who spawns standing on the floor at (0, 1, 0) and faces along -y.
const char* const kLevel = R"(
[FLOOR_1_2]
type = Entity(FLOOR)
[Transform_2]
type = Transform(Transform_FLOOR)
pos = 0,0,-2
[ENEMY_1_3]
type = Entity(ENEMY)
[Transform_3]
type = Transform(Transform_ENEMY)
pos = 0,-2,0
)";

class GameWorldTest : public Testing::PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The level has to be on disk before the start, whose arguments name it.
        m_dir.Write("Levels/Fixture.level", kLevel);
        Start(Design(), {"-nomenu", "-l", "Fixture"});
        m_input = Singleton<InputData>();
        // Sized here so that the tests can index keys directly, with each key up at first.
        for (auto* bits :
             {&m_input->keyboard.keysPressed, &m_input->keyboard.keysReleased, &m_input->keyboard.keysDown})
            bits->assign(512, false);
        // The player is announced after the first frame; a second second lets everything settle.
        Frames(60);
        m_player = D().LookUpEntity(Singleton<PlayerDataComponent>()->m_playerDataArray[0].m_playerID);
        ASSERT_NE(m_player, nullptr);
        m_enemy = D().GetEntity("ENEMY_1");
        ASSERT_NE(m_enemy, nullptr);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Returns a copy, so a position taken before some frames keeps its old value for comparison.
    glm::vec3 Position(const Entity* e) { return e->GetComponent<Transform>()->pos; }
    // Returns a reference, so the state is read afresh after each frame.
    CharacterController& Controller(Entity* e) { return *e->GetComponent<CharacterController>(); }

    InputData* m_input = nullptr;
    Entity* m_player = nullptr;
    Entity* m_enemy = nullptr;
};

TEST_F(GameWorldTest, APlayerWalksAtItsSpeed)
{
    EXPECT_TRUE(Controller(m_player).grounded);
    EXPECT_NEAR(Position(m_player).z, 0.0f, 0.1f) << "standing on the floor";

    // Right is +x without a camera, away from the enemy.
    m_input->keyboard.keysDown[kD] = true;
    // Lets the walk get under way first, so that the measured stretch runs at full speed: 30
    // frames are half a second, and 4 x 0.5 = 2 units.
    Frames(5);
    const glm::vec3 from = Position(m_player);
    Frames(30);
    const glm::vec3 moved = Position(m_player) - from;
    EXPECT_NEAR(moved.x, kSpeed * 0.5f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.z, 0.0f, 0.01f);
}

TEST_F(GameWorldTest, APlayerJumpsAndLands)
{
    const float ground = Position(m_player).z;
    // The press lasts one frame and is then cleared, so a single jump is asked for.
    m_input->keyboard.keyDown = true;
    m_input->keyboard.keysPressed[kSpace] = true;
    Frame();
    m_input->keyboard.keyDown = false;
    m_input->keyboard.keysPressed[kSpace] = false;
    // Eleven frames after the press, about 0.18 s, the rise is near 8 x 0.18 - 4.9 x 0.18^2, some
    // 1.3 units, well past the 0.5 asked for.
    Frames(10);
    EXPECT_TRUE(Controller(m_player).jumping);
    EXPECT_FALSE(Controller(m_player).grounded);
    EXPECT_GT(Position(m_player).z, ground + 0.5f);

    // Up at 8 and down again takes 8 / 9.8 x 2, some 1.6 s.
    Frames(120);
    EXPECT_TRUE(Controller(m_player).grounded);
    EXPECT_FALSE(Controller(m_player).jumping);
    EXPECT_NEAR(Position(m_player).z, ground, 0.1f);
}

TEST_F(GameWorldTest, ABlastInFrontOfThePlayerHurtsAndPushesTheEnemy)
{
    const glm::vec3 before = Position(m_enemy);
    Entity* blast = D().CloneEntity("BLAST");
    // The player stands at y 1, so the blast sits at y -1, between the player and the enemy at y
    // -2. That makes -y the direction away from it.
    blast->GetComponent<Transform>()->pos = Position(m_player) + glm::vec3(0.0f, -2.0f, 0.0f);
    Frame();
    Frame();
    const ResourceEntry& health = m_enemy->GetComponent<ResourceStore>()->resources[e_rtHealth];
    // 50 less one hit of 10: the blast must not count twice over the two frames.
    EXPECT_EQ(health.current, 40);
    EXPECT_EQ(Controller(m_enemy).controllerState, e_knockbackControl);
    EXPECT_EQ(D().LookUpEntity(blast->GetId()), nullptr) << "a plain blast lasts one frame";

    Frames(30);
    // The full push would be about 3 units; asking for 2 leaves room for how it starts and ends.
    EXPECT_LT(Position(m_enemy).y, before.y - 2.0f) << "pushed away from the blast, along -y";
    EXPECT_EQ(m_player->GetComponent<ResourceStore>()->resources[e_rtHealth].current, 100)
        << "the players' shots never touch players";
}

TEST_F(GameWorldTest, ABodylessScannerListsTheEnemy)
{
    Entity* scanner = D().CloneEntity("SCANNER_OBJECT");
    scanner->GetComponent<Transform>()->pos = Position(m_enemy);
    // The layer table lets player bullets meet enemies but not players, so the scan can find the
    // enemy and leaves the player out.
    scanner->GetComponent<Collider>()->gameLayer = e_playerBulletLayer;
    Scanner& scan = *scanner->GetComponent<Scanner>();
    scan.startScan = true;
    Frame();
    Frame();
    EXPECT_FALSE(scan.startScan);
    // Compares the whole list: the enemy stands in it once, with nothing else beside it.
    EXPECT_EQ(scan.scannedEntities, std::vector<unsigned>{m_enemy->GetId()});
}

TEST_F(GameWorldTest, TheLastPlayersDeathAsksForTheLostScreen)
{
    // Asks for the removal through the shared list of entity ids instead of through damage; one
    // frame must be enough to start the transition.
    Singleton<DestroyEntity>()->entityIds.push_back(m_player->GetId());
    Frame();
    const TransitionSettings& transition = *Singleton<TransitionSettings>();
    EXPECT_EQ(transition.toState, e_playerLost);
    EXPECT_EQ(transition.timer, 2.0f);
}
} // namespace
