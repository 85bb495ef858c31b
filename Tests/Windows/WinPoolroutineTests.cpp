// The input routine's frame: keys held and repeated, the Alt keys and Alt+F4, the mouse in and
// out of the level editor, window focus and quitting, and the routine's declarations.

#include "Tests/Windows/InputFixture.h"

#include "Windows/InputTestRoutine.h"
#include "Core/RoutineManager.h"

#include <vector>

namespace
{
using Testing::InputTest;

// Looks at the components straight after OnInitApp, before a frame has run. Other tests index the
// bit sets directly and so depend on these sizes.
TEST_F(InputTest, StartsWithEverySlotAndBitSetSizedAndClear)
{
    ASSERT_EQ(Input().controllers.size(), 4u);
    EXPECT_EQ(Input().numControllers, 0);
    for (const ControllerData& slot : Input().controllers)
    {
        EXPECT_EQ(slot.sdlDeviceID, -1);
        EXPECT_EQ(slot.controller, nullptr);
        EXPECT_EQ(slot.buttonsPressed, std::vector<bool>(15, false));
        EXPECT_EQ(slot.buttonsReleased, std::vector<bool>(15, false));
        EXPECT_EQ(slot.buttonsHeld, std::vector<bool>(15, false));
    }
    EXPECT_EQ(Keyboard().keysPressed, std::vector<bool>(285, false));
    EXPECT_EQ(Keyboard().keysReleased, std::vector<bool>(285, false));
    EXPECT_EQ(Keyboard().keysDown, std::vector<bool>(285, false));
    EXPECT_FALSE(Window().windowEvent);
}

// Follows one key from press to release. keysPressed and keysReleased are set for a single frame,
// while keysDown lasts from the press until the release.
TEST_F(InputTest, AKeyHeldThreeFramesIsPressedOnlyInTheFirst)
{
    // The key state array stays zero throughout this test, so keysDown has to come from the events
    // alone.
    Press(SDL_SCANCODE_A);
    Frame();
    EXPECT_TRUE(Keyboard().keyDown);
    EXPECT_TRUE(Keyboard().keysPressed[SDL_SCANCODE_A]);
    EXPECT_TRUE(Keyboard().keysDown[SDL_SCANCODE_A]);
    // The routine passes on the pointer it got from the keyboard source, not a copy of the array.
    EXPECT_EQ(Keyboard().keyState, s_keys.data());

    // SDL repeats a held key; the repeats change nothing.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, true);
    Frame();
    EXPECT_FALSE(Keyboard().keyDown);
    EXPECT_FALSE(Keyboard().keysPressed[SDL_SCANCODE_A]);
    EXPECT_TRUE(Keyboard().keysDown[SDL_SCANCODE_A]);

    // A frame without any key event: keysDown stays set because nothing has released the key.
    Frame();
    EXPECT_FALSE(Keyboard().keysPressed[SDL_SCANCODE_A]);
    EXPECT_TRUE(Keyboard().keysDown[SDL_SCANCODE_A]);

    Release(SDL_SCANCODE_A);
    Frame();
    EXPECT_TRUE(Keyboard().keyUp);
    EXPECT_TRUE(Keyboard().keysReleased[SDL_SCANCODE_A]);
    EXPECT_FALSE(Keyboard().keysDown[SDL_SCANCODE_A]);

    Frame();
    EXPECT_FALSE(Keyboard().keyUp);
    EXPECT_FALSE(Keyboard().keysReleased[SDL_SCANCODE_A]);
}

TEST_F(InputTest, ScanCodesOutsideTheBitSetsAreIgnored)
{
    // SDL's own scan codes go up to 511; the bit sets hold 285.
    Press(static_cast<SDL_Scancode>(285));
    // 285 is the first index past the end of the sets and this is the last code SDL has, so both
    // ends of the ignored range are tried.
    Press(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES - 1));
    Frame();
    EXPECT_FALSE(Keyboard().keyDown);
    EXPECT_EQ(Keyboard().keysPressed.size(), 285u);
    // Comparing the whole set also shows that no other key was marked instead, as a wrapped index
    // would do.
    EXPECT_EQ(Keyboard().keysPressed, std::vector<bool>(285, false));
    EXPECT_EQ(Keyboard().keysDown, std::vector<bool>(285, false));

    Release(static_cast<SDL_Scancode>(300));
    Frame();
    EXPECT_FALSE(Keyboard().keyUp);
    EXPECT_EQ(Keyboard().keysReleased, std::vector<bool>(285, false));
}

// One row of the Alt table: the Alt key held, the current state and the key pressed, followed by
// the settings and key record expected after one frame.
struct AltKeyCase
{
    const char* name;
    SDL_Scancode alt;
    GameState state;
    SDL_Scancode key;
    bool godMode;
    bool killAll;
    // Equal to state in the rows where the key requests no change.
    GameState newState;
    /// The key is recorded as pressed.
    bool recorded;
};

class AltKeys : public InputTest, public ::testing::WithParamInterface<AltKeyCase>
{
};

TEST_P(AltKeys, ActOnTheSettings)
{
    const AltKeyCase& c = GetParam();
    s_state = c.state;
    // newState starts out equal to the current state, so a difference after the frame was made by
    // the key.
    Settings().newState = c.state;
    // Hold has to come before Press, because PushKey reads the modifiers from s_keys at the moment
    // it is called.
    Hold(c.alt);
    Press(c.key);
    Frame();

    EXPECT_EQ(Settings().godMode, c.godMode);
    EXPECT_EQ(Settings().killAllExceptPlayers, c.killAll);
    EXPECT_EQ(Settings().newState, c.newState);
    EXPECT_EQ(Keyboard().keysPressed[c.key], c.recorded);
    EXPECT_EQ(Keyboard().keysDown[c.key], c.recorded);
    EXPECT_EQ(Keyboard().keyDown, c.recorded);
}

const SDL_Scancode kLeftAlt = SDL_SCANCODE_LALT;
const SDL_Scancode kRightAlt = SDL_SCANCODE_RALT;
// G, K and E act on the settings only in the e_game rows, but they are recorded as pressed in the
// others too. F4 requests the desktop in each state listed and is not recorded. In QuitInMenu, for
// example, right Alt is held and F4 pressed in e_menu: newState becomes e_quitToDesktop, while
// F4's bits and keyDown stay false.
INSTANTIATE_TEST_SUITE_P(
    InGameAndOut, AltKeys,
    ::testing::Values(
        AltKeyCase{"GodModeInGame", kLeftAlt, e_game, SDL_SCANCODE_G, true, false, e_game, true},
        AltKeyCase{"GodModeRightAlt", kRightAlt, e_game, SDL_SCANCODE_G, true, false, e_game, true},
        AltKeyCase{"KillAllInGame", kLeftAlt, e_game, SDL_SCANCODE_K, false, true, e_game, true},
        AltKeyCase{"WinInGame", kRightAlt, e_game, SDL_SCANCODE_E, false, false, e_playerWon, true},
        AltKeyCase{"GodModeInMenu", kLeftAlt, e_menu, SDL_SCANCODE_G, false, false, e_menu, true},
        AltKeyCase{"KillAllInPause", kLeftAlt, e_pause, SDL_SCANCODE_K, false, false, e_pause, true},
        AltKeyCase{"WinInEditor", kLeftAlt, e_levelEditor, SDL_SCANCODE_E, false, false, e_levelEditor, true},
        AltKeyCase{"QuitInGame", kLeftAlt, e_game, SDL_SCANCODE_F4, false, false, e_quitToDesktop, false},
        AltKeyCase{"QuitInMenu", kRightAlt, e_menu, SDL_SCANCODE_F4, false, false, e_quitToDesktop, false},
        AltKeyCase{"QuitInSplash", kLeftAlt, e_splashscreen, SDL_SCANCODE_F4, false, false, e_quitToDesktop,
                   false}),
    [](const ::testing::TestParamInfo<AltKeyCase>& info) { return std::string(info.param.name); });

// Alt comes from the key event: pressed and released between two frames around F4 it still quits,
// though the frame's key state never shows it; an Alt the event does not carry is no Alt.
TEST_F(InputTest, AltTakenFromTheKeyEventSoAQuickAltF4StillQuits)
{
    s_state = e_game;
    Settings().newState = e_game;
    // All three events wait in the queue before the single Frame. PushKeyWithModifiers sets the
    // modifiers by hand, since s_keys is left untouched.
    PushKeyWithModifiers(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    PushKeyWithModifiers(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT);
    PushKeyWithModifiers(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
    Frame();
    EXPECT_EQ(Settings().newState, e_quitToDesktop);
    EXPECT_FALSE(Keyboard().keysPressed[SDL_SCANCODE_F4]);

    // Put back to e_game, or the quit request of the first half would still stand and hide the
    // result of the second.
    Settings().newState = e_game;
    Hold(SDL_SCANCODE_RALT);
    // Press would add Alt here, because right Alt is now held in s_keys. The explicit KMOD_NONE
    // makes key state and event disagree.
    PushKeyWithModifiers(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_NONE);
    Frame();
    EXPECT_EQ(Settings().newState, e_game);
    EXPECT_TRUE(Keyboard().keysPressed[SDL_SCANCODE_F4]);
}

TEST_F(InputTest, KeysWithoutAltOnlyRecord)
{
    s_state = e_game;
    Settings().newState = e_game;
    // With Alt held, each of these keys would have an effect in e_game. They arrive in one frame,
    // and each one still gets its own bit.
    Press(SDL_SCANCODE_G);
    Press(SDL_SCANCODE_E);
    Press(SDL_SCANCODE_F4);
    Frame();
    EXPECT_FALSE(Settings().godMode);
    EXPECT_EQ(Settings().newState, e_game);
    EXPECT_TRUE(Keyboard().keysPressed[SDL_SCANCODE_G]);
    EXPECT_TRUE(Keyboard().keysPressed[SDL_SCANCODE_E]);
    EXPECT_TRUE(Keyboard().keysPressed[SDL_SCANCODE_F4]);
}

TEST_F(InputTest, AltGTwiceTurnsGodModeOnAndOffAgain)
{
    s_state = e_game;
    Hold(SDL_SCANCODE_LALT);
    Press(SDL_SCANCODE_G);
    Frame();
    EXPECT_TRUE(Settings().godMode);
    // Release and new press reach the routine in the same frame and are handled in queue order, so
    // this one frame is enough to turn the mode off.
    Release(SDL_SCANCODE_G);
    Press(SDL_SCANCODE_G);
    Frame();
    EXPECT_FALSE(Settings().godMode);

    // A repeat of the held key toggles nothing.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_G, true);
    Frame();
    // A toggle by the repeat would have made this true again.
    EXPECT_FALSE(Settings().godMode);
}

TEST_F(InputTest, ClosingTheWindowRequestsTheDesktop)
{
    Settings().newState = e_game;
    // SDL sends this event by itself when the last window closes. The fixture opens no window, so
    // the test pushes it by hand.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    PushEvent(quit);
    Frame();
    EXPECT_EQ(Settings().newState, e_quitToDesktop);
}

TEST_F(InputTest, WindowEventsLastOneFrameAndFocusStays)
{
    // windowEvent marks a single frame, whereas windowFocus is a lasting state that the next frame
    // without events leaves alone.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(Window().windowEvent);
    EXPECT_EQ(Window().windowFocus, e_lostFocus);

    Frame();
    EXPECT_FALSE(Window().windowEvent);
    EXPECT_EQ(Window().windowFocus, e_lostFocus);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_EQ(Window().windowFocus, e_hasFocus);

    // Any other window event is only noted.
    PushWindowEvent(SDL_WINDOWEVENT_MOVED);
    Frame();
    EXPECT_TRUE(Window().windowEvent);
    EXPECT_EQ(Window().windowFocus, e_hasFocus);
    // A move is not a resize, so the width keeps its starting value.
    EXPECT_EQ(Window().windowResize.width, 0);
}

void PushMotion(int x, int y, int xrel, int yrel)
{
    // A free function cannot reach the fixture's protected PushEvent, so it goes to SDL directly.
    // Position and relative movement are separate fields of the event, and the routine takes each
    // as given: it does not work out the movement from two positions.
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushWheel(int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // In SDL a positive y means scrolling away from the user and a negative y towards the user.
    event.wheel.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(InputTest, MouseMotionAndWheelCountOnlyInTheLevelEditor)
{
    // The level-editor flag is still false from SetUp, so neither event may leave a trace in the
    // mouse data.
    PushMotion(10, 20, 3, 4);
    PushWheel(2);
    Frame();
    EXPECT_FALSE(Mouse().mouseMotion);
    EXPECT_EQ(Mouse().screenPos, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(Mouse().deltaScreenPos, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(Mouse().wheelMotion, 0);

    s_levelEditor = true;
    PushMotion(10, 20, 3, 4);
    // The sign is opposite to the first wheel event. Had that one been kept, the sum would be 2 -
    // 2 = 0 and not the expected -2.
    PushWheel(-2);
    Frame();
    EXPECT_TRUE(Mouse().mouseMotion);
    EXPECT_EQ(Mouse().screenPos, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(Mouse().deltaScreenPos, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(Mouse().wheelMotion, -2);

    // The frame's motion and wheel go; the positions stay.
    Frame();
    EXPECT_FALSE(Mouse().mouseMotion);
    EXPECT_EQ(Mouse().wheelMotion, 0);
    EXPECT_EQ(Mouse().screenPos, glm::vec2(10.0f, 20.0f));
    // The last movement is kept even in a frame without motion, so a reader needs mouseMotion to
    // tell whether it belongs to this frame.
    EXPECT_EQ(Mouse().deltaScreenPos, glm::vec2(3.0f, 4.0f));
}

TEST_F(InputTest, MouseButtonsCountInEveryMode)
{
    // A button field is 2 until the first event for that button, then 1 after a press and 0 after
    // a release.
    EXPECT_EQ(Mouse().leftButton, 2);
    EXPECT_EQ(Mouse().middleButton, 2);
    EXPECT_EQ(Mouse().rightButton, 2);

    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 8);
    Frame();
    EXPECT_TRUE(Mouse().mouseButtonDown);
    EXPECT_FALSE(Mouse().mouseButtonUp);
    EXPECT_EQ(Mouse().leftButton, 1);
    EXPECT_EQ(Mouse().rightButton, 1);
    EXPECT_EQ(Mouse().middleButton, 2);
    // Both presses fall in one frame, so the position is that of the later event.
    EXPECT_EQ(Mouse().screenPos, glm::vec2(7.0f, 8.0f));

    // The same kinds of event now arrive in the level editor. One release and one press in a
    // single frame set both flags, and the right button stays at 1 because no release has come for
    // it.
    s_levelEditor = true;
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 9, 10);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 9, 10);
    Frame();
    EXPECT_TRUE(Mouse().mouseButtonUp);
    EXPECT_TRUE(Mouse().mouseButtonDown);
    EXPECT_EQ(Mouse().leftButton, 0);
    EXPECT_EQ(Mouse().middleButton, 1);
    EXPECT_EQ(Mouse().rightButton, 1);

    // A side button only marks the frame.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 2);
    Frame();
    EXPECT_TRUE(Mouse().mouseButtonDown);
    // The position follows the side button's event as well, though none of the three button fields
    // changes.
    EXPECT_EQ(Mouse().screenPos, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(Mouse().leftButton, 0);
    EXPECT_EQ(Mouse().middleButton, 1);
    EXPECT_EQ(Mouse().rightButton, 1);

    Frame();
    EXPECT_FALSE(Mouse().mouseButtonDown);
    EXPECT_FALSE(Mouse().mouseButtonUp);
}

TEST_F(InputTest, ControllerEventsForNoOpenSlotAreIgnored)
{
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    // No slot is expected to hold this id, so a lookup by id has nothing to find.
    button.cbutton.which = 42;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    PushEvent(button);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    // Empty slots hold -1 as their id. A lookup by id alone would match the first empty slot and
    // set its left stick to 32767 / 32767 = 1, so a slot must also be open to receive events.
    axis.caxis.which = -1;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 32767;
    PushEvent(axis);
    Frame();
    for (const ControllerData& slot : Input().controllers)
    {
        EXPECT_FALSE(slot.buttonDown);
        EXPECT_FALSE(slot.axisChanged);
        EXPECT_EQ(slot.leftAxis, glm::vec2(0.0f, 0.0f));
    }
}

/// The scheduler's node of a routine; null when it has none.
const RoutineNode* NodeOf(const Routine* routine)
{
    // Nodes are matched by the routine's address, so the argument has to be the very object the
    // scheduler holds. The result points into the scheduler's own array.
    for (int i = 0; i < RoutineManager::GetRoutineNodeCount(); ++i)
    {
        if (RoutineManager::GetRoutineNodes()[i].routine == routine)
            return &RoutineManager::GetRoutineNodes()[i];
    }
    return nullptr;
}

TEST_F(InputTest, TheRoutinesDeclareTheInputAndTheReaderRunsAfterThePoll)
{
    const WinPoolroutine* pool = m_routine;
    const InputTestRoutine* reader = nullptr;
    // The reader is found by its type, while the fixture found m_routine by its name. Both come
    // from the same scheduler list, which NodeOf relies on further down.
    for (Routine* routine : RoutineManager::Get().GetRoutines())
    {
        if (auto* found = dynamic_cast<const InputTestRoutine*>(routine))
            reader = found;
    }
    ASSERT_NE(reader, nullptr);

    EXPECT_EQ(pool->GetName(), "WinPoolroutine");
    EXPECT_STREQ(pool->GetLibraryName(), "Windows");
    EXPECT_TRUE(pool->IsMainThread());
    const std::vector<CommponentEntry>& entries = pool->GetSingletonAccessInfo();
    // The loop below indexes three entries, so a wrong count has to end the test here. The entries
    // are then compared by position, which makes the order of declaration part of the check.
    ASSERT_EQ(entries.size(), 3u);
    const ComponentType types[] = {e_ctInputData, e_ctWindowEventData, e_ctGameSettings};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(entries[i].type, types[i]);
        EXPECT_EQ(entries[i].accessFlags, e_caWrite | e_caOptional);
        EXPECT_EQ(entries[i].priority, 0);
    }

    EXPECT_EQ(reader->GetName(), "InputTestRoutine");
    EXPECT_STREQ(reader->GetLibraryName(), "Windows");
    EXPECT_FALSE(reader->IsMainThread());
    ASSERT_EQ(reader->GetSingletonAccessInfo().size(), 1u);
    EXPECT_EQ(reader->GetSingletonAccessInfo()[0].type, e_ctInputData);
    EXPECT_EQ(reader->GetSingletonAccessInfo()[0].accessFlags, e_caRead | e_caOptional);
    EXPECT_EQ(reader->GetSingletonAccessInfo()[0].priority, Routine::kDefaultPriority);

    const RoutineNode* poolNode = NodeOf(pool);
    const RoutineNode* readerNode = NodeOf(reader);
    ASSERT_NE(poolNode, nullptr);
    ASSERT_NE(readerNode, nullptr);
    // requirements has one bit per scheduler node, so it is tested with the node's own index and
    // not with the routine's position in GetRoutines. The set bit makes the reader wait for the
    // poll.
    EXPECT_TRUE(readerNode->requirements.test(poolNode->index));
}
} // namespace
