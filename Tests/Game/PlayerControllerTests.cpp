/*
 * Runs the player routine on hand-written input and checks what one update writes into a player's
 * components: movement, facing, attack, jump, the leash between players and the blackboard table.
 * A test makes a player with the fixture, sets bits and flags straight in the input singleton,
 * calls Update and reads the result. Input stays as set from one update to the next until
 * ClearInput wipes it, so a test with several steps has to clear a press before it can stand for a
 * later frame. No other routine runs in between, so the values read are this routine's own.
 */
#include "Game/PlayerControllerRoutine.h"
#include "Graphics/FreeCamera.h"
#include "Tests/Game/GameTest.h"

#include <initializer_list>

namespace
{
// SDL scan codes and game-controller buttons.
constexpr unsigned kW = 26, kS = 22, kA = 4, kD = 7, kSpace = 44, k1 = 30, k2 = 31, k3 = 32;
// These index the pads' button sets of 21 entries, as the key codes above index the keyboard's
// sets of 512.
constexpr unsigned kButtonA = 0, kButtonB = 1, kButtonX = 2, kButtonY = 3;

class PlayerControllerTest : public Testing::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_input = Singleton<InputData>();
        // The pads have to exist before ClearInput, which sizes the button sets of those it finds.
        // How many count as connected is a separate number, numControllers, which the tests set
        // themselves.
        m_input->controllers.resize(4);
        ClearInput();
    }

    /// No key or button down, up or held; the sets sized as the window library sizes them.
    void ClearInput()
    {
        KeyboardData& keyboard = m_input->keyboard;
        // A fresh value also drops keyDown and keyUp, the flags raised by Press and Release. The
        // three key sets are then sized by hand, because the helpers index them without a check.
        keyboard = KeyboardData{};
        for (auto* bits : {&keyboard.keysPressed, &keyboard.keysReleased, &keyboard.keysDown})
            bits->assign(512, false);
        for (ControllerData& pad : m_input->controllers)
        {
            // Pads are reset field by field and in place, so a reference to a pad taken earlier
            // stays valid. numControllers is left alone: a test that has connected a pad stays on
            // it after clearing.
            pad.buttonDown = pad.buttonUp = false;
            pad.leftAxis = glm::vec2(0.0f);
            for (auto* bits : {&pad.buttonsPressed, &pad.buttonsReleased, &pad.buttonsHeld})
                bits->assign(21, false);
        }
    }

    // Marks keys as down without a pressed bit or keyDown, like a key that went down in an earlier
    // frame. Calls add up until ClearInput.
    void Hold(std::initializer_list<unsigned> keys)
    {
        for (unsigned key : keys)
            m_input->keyboard.keysDown[key] = true;
    }
    // Raises the general flag along with the key's own bit, and leaves keysDown alone, so a
    // pressed key does not count as held.
    void Press(unsigned key)
    {
        m_input->keyboard.keyDown = true;
        m_input->keyboard.keysPressed[key] = true;
    }
    void Release(unsigned key)
    {
        m_input->keyboard.keyUp = true;
        m_input->keyboard.keysReleased[key] = true;
    }

    // The slot and position are set before the routine is told of the player, because the routine
    // enters it in the blackboard table under the slot it finds at that moment.
    Entity* Player(unsigned slot, glm::vec3 position = glm::vec3(0.0f))
    {
        Entity* player = Clone("PLAYER");
        player->GetComponent<PlayerController>()->playerNum = slot;
        player->GetComponent<Transform>()->pos = position;
        Routine().OnEntityCreated(player);
        return player;
    }

    PlayerControllerRoutine& Routine() { return Get<PlayerControllerRoutine>("PlayerControllerRoutine"); }
    void Update() { Routine().Update(1.0f / 60.0f); }

    InputData* m_input = nullptr;
};

struct MoveCase
{
    const char* what;
    std::vector<unsigned> held;
    float forward;
    float right;
};

class KeyboardMoves : public PlayerControllerTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(KeyboardMoves, WWinsOverSAndAOverD)
{
    const CharacterController& c = *Player(0)->GetComponent<CharacterController>();
    // Hold takes an initializer list, which cannot be made from a vector at run time, so the keys
    // go in one by one.
    for (unsigned key : GetParam().held)
        Hold({key});
    Update();
    EXPECT_EQ(c.moveForward, GetParam().forward);
    EXPECT_EQ(c.moveRight, GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(PlayerController, KeyboardMoves,
                         ::testing::Values(MoveCase{"nothing", {}, 0.0f, 0.0f},
                                           MoveCase{"W", {kW}, 1.0f, 0.0f}, MoveCase{"S", {kS}, -1.0f, 0.0f},
                                           MoveCase{"W and S", {kW, kS}, 1.0f, 0.0f},
                                           MoveCase{"A", {kA}, 0.0f, -1.0f}, MoveCase{"D", {kD}, 0.0f, 1.0f},
                                           MoveCase{"A and D", {kA, kD}, 0.0f, -1.0f},
                                           MoveCase{"W and D", {kW, kD}, 1.0f, 1.0f}),
                         Testing::CaseName<MoveCase>);

TEST_F(PlayerControllerTest, AimingTurnsTheCharacterAndKeepsItStanding)
{
    CharacterController& c = *Player(0)->GetComponent<CharacterController>();
    // Without a camera the update leaves these axes as they are. W and D then add up to (0, 1) +
    // (1, 0) = (1, 1), which at length 1 has the square root of 1/2 in both parts.
    c.forward = glm::vec2(0.0f, 1.0f);
    c.right = glm::vec2(1.0f, 0.0f);
    Hold({k1, kW, kD});
    Update();
    // The same two keys would give 1 and 1 here if 1 were not held.
    EXPECT_EQ(c.moveForward, 0.0f);
    EXPECT_EQ(c.moveRight, 0.0f);
    EXPECT_FLOAT_EQ(c.direction.x, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(c.direction.y, std::sqrt(0.5f));

    // Holding 2 without a move keeps the facing.
    ClearInput();
    // With no direction key the sum of the axes is zero and has no direction, so taking it over
    // would lose the facing.
    Hold({k2});
    Update();
    EXPECT_FLOAT_EQ(c.direction.x, std::sqrt(0.5f));
}

TEST_F(PlayerControllerTest, AnAttackIsChosenOnceAndEndsWhenItsOwnKeyIsReleased)
{
    Entity* player = Player(0);
    Inventory& inventory = *player->GetComponent<Inventory>();
    Press(k2);
    Update();
    EXPECT_EQ(inventory.currentAttackType, e_atHeavy);

    // Another attack key changes nothing, and releasing it neither.
    ClearInput();
    // The press of 2 is gone from the input by now, but its release has not been seen, so the
    // heavy attack still stands and blocks the new choice.
    Press(k1);
    Update();
    ClearInput();
    Release(k1);
    Update();
    EXPECT_EQ(inventory.currentAttackType, e_atHeavy);

    ClearInput();
    Release(k2);
    Update();
    EXPECT_EQ(inventory.currentAttackType, e_atInvalid);
    // The release has set the attack back to invalid, and from there a press is taken again.
    ClearInput();
    Press(k3);
    Update();
    EXPECT_EQ(inventory.currentAttackType, e_atSpecial1);
}

TEST_F(PlayerControllerTest, APadChoosesAndReleasesAttacksWithItsButtons)
{
    m_input->numControllers = 1;
    Inventory& inventory = *Player(0)->GetComponent<Inventory>();
    ControllerData& pad = m_input->controllers[0];
    pad.buttonDown = true;
    // Both buttons go down in the same frame, so the result shows which of them the routine
    // prefers.
    pad.buttonsPressed[kButtonY] = true;
    pad.buttonsPressed[kButtonX] = true;
    Update();
    EXPECT_EQ(inventory.currentAttackType, e_atHeavy) << "Y wins over X";

    ClearInput();
    pad.buttonUp = true;
    pad.buttonsReleased[kButtonB] = true;
    Update();
    EXPECT_EQ(inventory.currentAttackType, e_atHeavy);
    // B's release is still set from the update before and has ended nothing; adding Y's, the
    // button that chose the attack, does.
    pad.buttonsReleased[kButtonY] = true;
    Update();
    EXPECT_EQ(inventory.currentAttackType, e_atInvalid);
}

TEST_F(PlayerControllerTest, AJumpPressPostsItsSoundOnlyOnTheGround)
{
    Entity* player = Player(0);
    CharacterController& c = *player->GetComponent<CharacterController>();
    AudioComponent& audio = *player->GetComponent<AudioComponent>();
    // This press stays set through the next three updates, so the difference between them comes
    // from grounded and positionLock alone.
    Press(kSpace);
    Update();
    EXPECT_TRUE(c.jump);
    EXPECT_EQ(audio.sfxQueue, std::vector<SFX_Event>{SFX_GIRLJUMP});

    c.jump = false;
    c.grounded = false;
    Update();
    EXPECT_TRUE(c.jump) << "in the air the request is still made";
    EXPECT_EQ(audio.sfxQueue.size(), 1u);

    // Locked characters take no jump request.
    c.jump = false;
    c.positionLock = true;
    Update();
    EXPECT_FALSE(c.jump);

    m_input->numControllers = 1;
    ClearInput();
    c.positionLock = false;
    c.grounded = true;
    m_input->controllers[0].buttonDown = true;
    m_input->controllers[0].buttonsPressed[kButtonA] = true;
    Update();
    EXPECT_TRUE(c.jump);
    // The keyboard's SFX_GIRLJUMP is still in the queue, and the pad's jump has its own sound
    // behind it.
    EXPECT_EQ(audio.sfxQueue.back(), PLAY_JUMP);
}

TEST_F(PlayerControllerTest, InactiveInputStopsThePlayer)
{
    CharacterController& c = *Player(0)->GetComponent<CharacterController>();
    Singleton<PlayerDataComponent>()->m_playerDataArray[0].m_inputActive = false;
    // Stands for movement left from an earlier frame. The routine has to write 0, since merely
    // skipping the input would let the player run on.
    c.moveForward = 1.0f;
    Hold({kW});
    Update();
    EXPECT_EQ(c.moveForward, 0.0f);
}

struct LeashCase
{
    const char* what;
    float otherX;
    float push;
    bool stopped;
};

class Leash : public PlayerControllerTest, public ::testing::WithParamInterface<LeashCase>
{
};

// Two players on pads, the first at the origin: the centroid is halfway, so each stands half the
// other's distance from it, and the leash of 30 holds from a distance of 60 on.
TEST_P(Leash, APlayerAtTheLeashMayNotMoveFurtherAway)
{
    m_input->numControllers = 2;
    Player(0);
    Entity* far = Player(1, glm::vec3(GetParam().otherX, 0.0f, 0.0f));
    // The second player stands on the positive x side of the centroid, so a positive push leads
    // away from it and a negative one back.
    m_input->controllers[1].leftAxis = glm::vec2(GetParam().push, 0.0f);
    Update();
    const CharacterController& c = *far->GetComponent<CharacterController>();
    EXPECT_EQ(c.moveRight, GetParam().stopped ? 0.0f : GetParam().push);
}

INSTANTIATE_TEST_SUITE_P(PlayerController, Leash,
                         ::testing::Values(LeashCase{"at 30, away", 60.0f, 1.0f, true},
                                           LeashCase{"at 30, toward", 60.0f, -1.0f, false},
                                           LeashCase{"inside, away", 59.8f, 1.0f, false}),
                         Testing::CaseName<LeashCase>);

TEST_F(PlayerControllerTest, ASinglePlayerIsNeverLeashed)
{
    m_input->numControllers = 1;
    // A lone player is its own centroid, as checked below, so its distance is 0 even at x = 500
    // and under a tiny leash.
    Singleton<PlayerDataComponent>()->m_maxPlayerDistance = 0.001f;
    Entity* player = Player(0, glm::vec3(500.0f, 0.0f, 0.0f));
    m_input->controllers[0].leftAxis = glm::vec2(0.5f, 0.25f);
    Update();
    const CharacterController& c = *player->GetComponent<CharacterController>();
    EXPECT_EQ(Singleton<PlayerDataComponent>()->m_avgPlayerPosn, glm::vec3(500.0f, 0.0f, 0.0f));
    EXPECT_EQ(c.moveRight, 0.5f);
    // The stick's y counts against forward: 0.25 arrives as -0.25.
    EXPECT_EQ(c.moveForward, -0.25f);
}

TEST_F(PlayerControllerTest, ASecondPlayerReadsItsOwnPad)
{
    m_input->numControllers = 1;
    Player(0);
    Entity* second = Player(1);
    m_input->controllers[0].leftAxis = glm::vec2(1.0f, 0.0f);
    Update();
    EXPECT_EQ(second->GetComponent<CharacterController>()->moveRight, 0.0f);
}

TEST_F(PlayerControllerTest, TheCameraAxesReachEveryPlayerOnceThereIsACamera)
{
    const CharacterController& c = *Player(0)->GetComponent<CharacterController>();
    Update();
    EXPECT_EQ(c.forward, glm::vec2(0.0f, -1.0f));
    EXPECT_EQ(c.right, glm::vec2(1.0f, 0.0f));

    FreeCamera camera;
    camera.SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
    camera.SetTarget(glm::vec3(10.0f, 0.0f, 0.0f));
    // The component keeps a plain pointer to a local object, so it is set back to null right after
    // the update, before the camera goes out of scope.
    Singleton<CameraComponent>()->camera = &camera;
    Update();
    Singleton<CameraComponent>()->camera = nullptr;
    // The expected axes are the camera's look and right with z dropped and no rescaling, so a
    // camera looking downward gives a forward shorter than its look.
    EXPECT_EQ(c.forward, glm::vec2(camera.GetLook()));
    EXPECT_EQ(c.right, glm::vec2(camera.GetRight()));
    EXPECT_GT(c.forward.x, 0.0f);
}

TEST_F(PlayerControllerTest, PlayersEnterAndLeaveTheBlackboardTable)
{
    auto& players = Singleton<GlobalBlackboardComponent>()->players;
    Entity* second = Player(1);
    EXPECT_TRUE(players[1].alive);
    EXPECT_EQ(players[1].entityID, second->GetId());
    // The count is of players present, not of the highest slot: slot 1 alone gives 1.
    EXPECT_EQ(Routine().GetPlayerCount(), 1);

    // Moved off its default so that the reset on leaving can be seen.
    players[1].targetable = false;
    Routine().OnEntityDestroyed(second);
    EXPECT_FALSE(players[1].alive);
    EXPECT_EQ(players[1].entityID, 0u);
    EXPECT_TRUE(players[1].targetable);
    EXPECT_EQ(Routine().GetPlayerCount(), 0);

    // A player placed in a level names no slot: reported, kept out of the table, still steered.
    Entity* placed = Player(MAX_PLAYERS);
    // Both the creation and the destruction report the slot, so the report is expected once after
    // each.
    EXPECT_TRUE(Expect("i < MAX_PLAYERS"));
    EXPECT_EQ(Routine().GetPlayerCount(), 0);
    Hold({kW});
    Update();
    EXPECT_EQ(placed->GetComponent<CharacterController>()->moveForward, 1.0f);
    Routine().OnEntityDestroyed(placed);
    EXPECT_TRUE(Expect("i < MAX_PLAYERS"));
    EXPECT_EQ(Routine().GetPlayerCount(), 0);
}
} // namespace
