/*
 * Drives the routine that spawns players through new game, respawn, death and game end, and checks
 * three results: the player slots, the entities it created and the screen transition. Tests on
 * CreatePlayerTest call the routine's callbacks by hand: they fill the slots first, trigger
 * OnNewGame or Update, then collect the new entities with TakeCreated. A death is reported only
 * for an entity that was announced before. Tests on PlayerGameTest start a real game instead, so
 * slots and spawns pass through the whole engine.
 */
#include "Game/CreatePlayerRoutine.h"
#include "Tests/Game/GameTest.h"

#include <cmath>
#include <cstdlib>

namespace
{
class CreatePlayerTest : public Testing::GameTest
{
protected:
    CreatePlayerRoutine& Routine() { return Get<CreatePlayerRoutine>("CreatePlayerRoutine"); }
    PlayerDataComponent& Players() { return *Singleton<PlayerDataComponent>(); }
    // Returns a reference into the singleton's own array, so writes reach the routine directly.
    // The index is not checked; the tests use 0 to 3.
    PlayerData& Slot(int i) { return Players().m_playerDataArray[i]; }

    std::string ClassOf(const Entity* player) { return D().GetParentEntityDef(player)->m_name; }

    /// Announces a player entity to the routine, as the core does after the frame.
    void Announce(Entity* player) { Routine().OnEntityCreated(player); }
};

// Compares each axis with a small tolerance, because points on the spawn ring may carry rounding
// errors that an exact comparison would reject.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(CreatePlayerTest, WithoutAJoinedSlotTheFirstPlayerIsAKnight)
{
    Players().m_spawnPos = glm::vec3(1.0f, 2.0f, 3.0f);
    Players().m_spawnDistance = 4.0f;
    Routine().OnNewGame();

    const std::vector<Entity*> spawned = TakeCreated();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(ClassOf(spawned[0]), "PLAYER_KNIGHT");
    // The first player stands at the spawn position moved by the distance along +y: 2 + 4 = 6,
    // with x and z unchanged.
    ExpectNear(spawned[0]->GetComponent<Transform>()->pos, glm::vec3(1.0f, 6.0f, 3.0f));
    EXPECT_EQ(spawned[0]->GetComponent<PlayerController>()->playerNum, 0u);
    // Player numbers count from 0 but material names from 1, so slot 0 wears Player1_Material.
    EXPECT_EQ(spawned[0]->GetComponent<Render>()->prototype.materialName, "Player1_Material");
    // No slot had joined before OnNewGame; the routine itself joins slot 0 so that the game has a
    // player.
    EXPECT_TRUE(Slot(0).joined);
    EXPECT_EQ(Slot(0).m_playerNum, 0);
    EXPECT_EQ(Slot(0).m_playerID, spawned[0]->GetId());
    EXPECT_EQ(Players().m_activePlayers, 1u);
}

TEST_F(CreatePlayerTest, JoinedSlotsStandAQuarterTurnApart)
{
    Slot(0).joined = true;
    Slot(0).m_class = pc_Archer;
    Slot(2).joined = true;
    Slot(2).m_class = pc_Ninja;
    // Set to true so that the check below shows that spawning clears it.
    Slot(2).dead = true;
    Players().m_spawnDistance = 2.0f;
    Routine().OnNewGame();

    const std::vector<Entity*> spawned = TakeCreated();
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(ClassOf(spawned[0]), "PLAYER_ARCHER");
    EXPECT_EQ(ClassOf(spawned[1]), "PLAYER_NINJA");
    ExpectNear(spawned[0]->GetComponent<Transform>()->pos, glm::vec3(0.0f, 2.0f, 0.0f));
    // The angle follows the order of spawning, not the slot number. Slot 2 is the second player
    // and gets one quarter turn, (2, 0, 0); counting by slot would give a half turn and (0, -2,
    // 0).
    ExpectNear(spawned[1]->GetComponent<Transform>()->pos, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(spawned[1]->GetComponent<PlayerController>()->playerNum, 2u);
    EXPECT_EQ(spawned[1]->GetComponent<Render>()->prototype.materialName, "Player3_Material");
    EXPECT_FALSE(Slot(2).dead);
    EXPECT_EQ(Players().m_activePlayers, 2u);
}

TEST_F(CreatePlayerTest, ASpawnLocationGivesTheRingItsCentreAndSize)
{
    Entity* location = Clone("EFFECT");
    Transform& t = *location->GetComponent<Transform>();
    t.pos = glm::vec3(10.0f, 20.0f, 5.0f);
    // The x and y scales differ so that each radius shows on its own axis: the first player stands
    // at y = 20 + 7 = 27, the second at x = 10 + 3 = 13.
    t.scale = glm::vec3(3.0f, 7.0f, 1.0f);
    Players().m_spawnLocation = location;
    // Drops the location's own clone from the created list, so that the count below covers players
    // only.
    TakeCreated();
    Slot(1).joined = true;
    Slot(1).m_class = pc_Knight;
    Slot(3).joined = true;
    Slot(3).m_class = pc_Knight;
    Routine().OnNewGame();
    const std::vector<Entity*> spawned = TakeCreated();
    ASSERT_EQ(spawned.size(), 2u);
    ExpectNear(spawned[0]->GetComponent<Transform>()->pos, glm::vec3(10.0f, 27.0f, 5.0f));
    ExpectNear(spawned[1]->GetComponent<Transform>()->pos, glm::vec3(13.0f, 20.0f, 5.0f));

    // One without a Transform leaves the ring around the spawn position.
    Players().m_spawnLocation = Clone("WEAPON");
    TakeCreated();
    Players().m_spawnPos = glm::vec3(0.0f, 0.0f, 1.0f);
    Routine().OnNewGame();
    // Only the first player is checked. This test leaves m_spawnDistance alone, and the radius in
    // effect is 1, giving y = 0 + 1.
    ExpectNear(TakeCreated()[0]->GetComponent<Transform>()->pos, glm::vec3(0.0f, 1.0f, 1.0f));
}

TEST_F(CreatePlayerTest, ARandomClassIsRolledOnceAndKept)
{
    std::srand(7);
    // Replays the draw the routine will make. The class values 0, 1 and 2 also index the names
    // below, so their order must match the enum.
    const auto expected = static_cast<PlayerClass>(std::rand() % 3);
    const char* const names[] = {"PLAYER_KNIGHT", "PLAYER_ARCHER", "PLAYER_NINJA"};
    // Seeding again rewinds the generator, so the routine's first draw equals the one taken above.
    // A call to rand in between would break the match.
    std::srand(7);
    Slot(0).joined = true;
    Routine().OnNewGame();
    EXPECT_EQ(Slot(0).m_class, expected);
    EXPECT_EQ(ClassOf(TakeCreated()[0]), names[expected]);

    // Later levels and respawns play the rolled class.
    std::srand(12345);
    // The generator now has another seed, so a second roll would not be bound to give the first
    // class again.
    Routine().OnNewGame();
    EXPECT_EQ(ClassOf(TakeCreated()[0]), names[expected]);
    Slot(0).respawn = true;
    Routine().Update(0.0f);
    EXPECT_EQ(ClassOf(TakeCreated()[0]), names[expected]);
}

TEST_F(CreatePlayerTest, ARespawnCountsThePlayerAtOnce)
{
    Slot(1).joined = true;
    Slot(1).m_class = pc_Ninja;
    Slot(1).respawn = true;
    Slot(1).respawnLoc = glm::vec3(4.0f, 5.0f, 6.0f);
    // Starts at 0 so that the 1 expected below can come only from the respawn. No Announce happens
    // in this test: the count must not wait for OnEntityCreated.
    Players().m_activePlayers = 0;
    Routine().Update(0.0f);
    EXPECT_EQ(Players().m_activePlayers, 1u);
    // The request is used up by one Update; left set, it would spawn the player again in the next
    // frame.
    EXPECT_FALSE(Slot(1).respawn);
    const std::vector<Entity*> spawned = TakeCreated();
    ASSERT_EQ(spawned.size(), 1u);
    // Compared exactly, since a respawn uses the given place as it is, without a ring offset.
    EXPECT_EQ(spawned[0]->GetComponent<Transform>()->pos, glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(Slot(1).m_playerID, spawned[0]->GetId());
}

TEST_F(CreatePlayerTest, OnlyTheLastDeathAsksForTheLostScreen)
{
    Slot(0).joined = true;
    Slot(1).joined = true;
    Routine().OnNewGame();
    const std::vector<Entity*> players = TakeCreated();
    for (Entity* player : players)
        Announce(player);
    TransitionSettings& transition = *Singleton<TransitionSettings>();

    Routine().OnEntityDestroyed(players[0]);
    EXPECT_TRUE(Slot(0).dead);
    EXPECT_EQ(Players().m_activePlayers, 1u);
    // A timer of -1 means that no transition was asked for: one player is still alive.
    EXPECT_EQ(transition.timer, -1.0f);

    // This death takes the count from 1 to 0, which starts the fade to the lost screen.
    Routine().OnEntityDestroyed(players[1]);
    EXPECT_EQ(Players().m_activePlayers, 0u);
    EXPECT_EQ(transition.toState, e_playerLost);
    EXPECT_EQ(transition.timer, 2.0f);
    EXPECT_EQ(transition.targetAlpha, 1.0f);
}

TEST_F(CreatePlayerTest, APlayerOutsideTheSlotsAndAnEmptyCountChangeNothing)
{
    Entity* placed = Clone("PLAYER_KNIGHT");
    Announce(placed);
    Players().m_activePlayers = 1;
    Routine().OnEntityDestroyed(placed);
    EXPECT_EQ(Players().m_activePlayers, 1u) << "playerNum 4 names no slot";

    // A count already at 0 stays there instead of wrapping round.
    Entity* player = Clone("PLAYER_KNIGHT");
    // Number 1 names a real slot, so this death gets past the check that stopped the one above.
    player->GetComponent<PlayerController>()->playerNum = 1;
    Announce(player);
    // The count is unsigned, so taking 1 from 0 would give a huge number of players.
    Players().m_activePlayers = 0;
    Routine().OnEntityDestroyed(player);
    EXPECT_EQ(Players().m_activePlayers, 0u);
    // The lost screen belongs to the step from 1 to 0; a count that was already 0 does not ask for
    // it.
    EXPECT_EQ(Singleton<TransitionSettings>()->timer, -1.0f);
}

TEST_F(CreatePlayerTest, TheEndOfAGameResetsTheSlotsButKeepsWhoJoined)
{
    Slot(0).joined = true;
    Slot(0).m_class = pc_Ninja;
    Slot(0).dead = true;
    Slot(0).m_inputActive = false;
    Slot(0).m_playerID = 9;
    Slot(2).joined = true;
    Players().m_spawnLocation = Clone("EFFECT");
    Routine().OnDestroyGame();
    EXPECT_EQ(Players().m_spawnLocation, nullptr);
    // The count is set from the slots that stay joined, here 0 and 2, and not to zero.
    EXPECT_EQ(Players().m_activePlayers, 2u);
    EXPECT_FALSE(Slot(0).dead);
    EXPECT_TRUE(Slot(0).m_inputActive);
    EXPECT_EQ(Slot(0).m_playerID, 0u);
    EXPECT_TRUE(Slot(0).joined);
    EXPECT_EQ(Slot(0).m_class, pc_Ninja);
}

// A whole game, started and ended by the game-state manager: destroying the level is no death.
class PlayerGameTest : public Testing::GameFixture
{
};

TEST_F(PlayerGameTest, DestroyingTheLevelIsNoDeath)
{
    StartGame(Testing::GameTestDesign(), {"-nomenu", "-l", "LevelA"});
    Frame();
    PlayerDataComponent& players = *Singleton<PlayerDataComponent>();
    ASSERT_EQ(players.m_activePlayers, 1u);
    // The slot must hold the id of a living entity, or the checks after quitting would prove
    // nothing.
    ASSERT_NE(D().LookUpEntity(players.m_playerDataArray[0].m_playerID), nullptr);

    // The loop runs one more frame, then quitting destroys the game.
    Singleton<GameSettings>()->newState = e_quitToDesktop;
    GameStateManager::Get().GameLoop();
    EXPECT_TRUE(D().GetAllEntities().empty());
    // Quitting destroys the player entity along with the level, yet the slot must not be marked
    // dead and the lost screen must not be requested.
    EXPECT_FALSE(players.m_playerDataArray[0].dead);
    EXPECT_NE(Singleton<TransitionSettings>()->toState, e_playerLost);
}

TEST_F(PlayerGameTest, AClassWithoutPrototypeIsReportedAndSpawnsNothing)
{
    const std::vector<std::string> playerClass = {"Transform", "Render", "PlayerController",
                                                  "CharacterController"};
    // Knight and Ninja get prototypes, Archer does not, so looking up the class definitions fails
    // for exactly one of them.
    StartGame(Testing::Prototype("PLAYER_KNIGHT", playerClass) +
              Testing::Prototype("PLAYER_NINJA", playerClass));
    EXPECT_TRUE(Expect("m_classDefs[PlayerClass::pc_Archer] != nullptr"));
    PlayerDataComponent& players = *Singleton<PlayerDataComponent>();
    players.m_playerDataArray[1].joined = true;
    players.m_playerDataArray[1].m_class = pc_Archer;
    players.m_playerDataArray[2].joined = true;
    players.m_playerDataArray[2].m_class = pc_Ninja;
    Testing::FindRoutine<CreatePlayerRoutine>("CreatePlayerRoutine")->OnNewGame();
    // The Archer in slot 1 spawns nothing, but the loop goes on and slot 2 still gets its Ninja:
    // one entity.
    EXPECT_EQ(Singleton<CreateEntity>()->entityIds.size(), 1u);
}
} // namespace
