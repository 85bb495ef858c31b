/*
 * Checks which input moves a waiting screen to its next state, and which title a state gets. The
 * fixture holds an input and a settings component; its MoveOn helper first writes the current
 * state into newState and then asks the routine, so a test reads the outcome from the return value
 * and from newState. Presses are written straight into the bit sets, with no SDL events and no
 * scheduler. The title test works without components and so without the fixture.
 */
#include "Core/GameSettings.h"
#include "Tests/Support/TestSupport.h"
#include "UserInterface/ScreenRoutine.h"
#include "Windows/InputData.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <string>

namespace
{
// Input and settings components from their pools, with the window routine's bit-set sizes.
class ScreenRoutineTest : public Testing::CheckedTest
{
protected:
    void SetUp() override
    {
        // assign rewrites the whole set, so calling SetUp again in the middle of a test wipes
        // earlier presses. The settings are not reset here.
        m_input->keyboard.keysPressed.assign(285, false);
        for (ControllerData& controller : m_input->controllers)
            controller.buttonsPressed.assign(15, false);
    }
    void TearDown() override
    {
        m_input->Release();
        m_settings->Release();
        CheckedTest::TearDown();
    }

    /// Asks as the routine does in that state.
    bool MoveOn(GameState state)
    {
        // newState equal to the current state means no change is pending. With another value the
        // routine declines, as AChangeAlreadyAskedForIsKept shows.
        m_settings->newState = state;
        return ScreenRoutine::MoveOn(state, *m_settings, *m_input);
    }

    InputData* m_input = InputData::Create();
    GameSettings* m_settings = GameSettings::Create();
};

TEST_F(ScreenRoutineTest, EnterOrStartMovesEachWaitingScreenOn)
{
    struct Case
    {
        GameState state;
        GameState next;
    };
    const Case cases[] = {{e_splashscreen, e_menu},
                          {e_menu, e_game},
                          {e_playerWon, e_credits},
                          {e_playerLost, e_exitGame},
                          {e_credits, e_menu}};
    for (const Case& c : cases)
    {
        for (int way = 0; way < 3; ++way)
        {
            // Clears the press of the previous way. Otherwise Enter would still be set in the
            // later passes, and they would prove nothing about keypad Enter or Start.
            SetUp();
            if (way == 0)
                m_input->keyboard.keysPressed[SDL_SCANCODE_RETURN] = true;
            else if (way == 1)
                m_input->keyboard.keysPressed[SDL_SCANCODE_KP_ENTER] = true;
            else
                m_input->controllers[3].buttonsPressed[SDL_CONTROLLER_BUTTON_START] = true;
            EXPECT_TRUE(MoveOn(c.state)) << c.state << " way " << way;
            EXPECT_EQ(m_settings->newState, c.next) << c.state << " way " << way;
        }
    }
}

TEST_F(ScreenRoutineTest, OtherKeysAndOtherStatesChangeNothing)
{
    m_input->keyboard.keysPressed[SDL_SCANCODE_SPACE] = true;
    m_input->controllers[0].buttonsPressed[SDL_CONTROLLER_BUTTON_A] = true;
    EXPECT_FALSE(MoveOn(e_menu));
    EXPECT_EQ(m_settings->newState, e_menu);

    // Enter is now set as well, so it is the state that holds these screens back, not a lack of
    // input.
    m_input->keyboard.keysPressed[SDL_SCANCODE_RETURN] = true;
    for (GameState state : {e_game, e_pause, e_levelEditor, e_loading, e_quitToDesktop})
    {
        EXPECT_FALSE(MoveOn(state)) << state;
        EXPECT_EQ(m_settings->newState, state);
    }
}

TEST_F(ScreenRoutineTest, AChangeAlreadyAskedForIsKept)
{
    m_input->keyboard.keysPressed[SDL_SCANCODE_RETURN] = true;
    m_settings->newState = e_quitToDesktop;
    // Calls the routine directly, because the helper would overwrite the pending e_quitToDesktop
    // with e_menu.
    EXPECT_FALSE(ScreenRoutine::MoveOn(e_menu, *m_settings, *m_input));
    EXPECT_EQ(m_settings->newState, e_quitToDesktop);
}

TEST_F(ScreenRoutineTest, UnsizedBitSetsReadAsNothingPressed)
{
    m_input->keyboard.keysPressed.clear();
    for (ControllerData& controller : m_input->controllers)
        controller.buttonsPressed.clear();
    EXPECT_FALSE(MoveOn(e_splashscreen));
}

TEST(ScreenRoutineTitles, NameTheStateAndTheKey)
{
    struct Case
    {
        GameState state;
        const char* word;
    };
    for (const Case& c : {Case{e_splashscreen, "splash screen"}, Case{e_menu, "menu"},
                          Case{e_playerWon, "won"}, Case{e_playerLost, "lost"}, Case{e_credits, "credits"}})
    {
        const std::string title = ScreenRoutine::TitleOf(c.state);
        EXPECT_NE(title.find(c.word), std::string::npos) << title;
        EXPECT_NE(title.find("Enter or Start"), std::string::npos) << title;
    }
    EXPECT_EQ(std::string(ScreenRoutine::TitleOf(e_game)), "Plyvane Tarnholt - game");
    EXPECT_EQ(std::string(ScreenRoutine::TitleOf(static_cast<GameState>(99))), "Plyvane Tarnholt");
}
} // namespace
