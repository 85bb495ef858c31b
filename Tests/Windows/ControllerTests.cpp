// Game controllers in their slots, through SDL's virtual joysticks: opened at start-up and when
// added, each once, buttons and sticks, removal, a fifth controller; and the axis table with its
// dead zone and trigger threshold on pushed axis events.

#include "Tests/Windows/InputFixture.h"

#include <cmath>
#include <vector>

namespace
{
using Testing::InputTest;

/// Attaches a virtual controller with SDL's standard layout; its device index.
int AttachController()
{
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(device, 0) << SDL_GetError();
    return device;
}

/// The device index of a joystick instance, -1 when it is gone.
int DeviceOf(SDL_JoystickID id)
{
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
    {
        if (SDL_JoystickGetDeviceInstanceID(device) == id)
            return device;
    }
    return -1;
}

class Controllers : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The slot checks count on virtual controllers alone.
        if (m_deskJoysticks > 0)
            GTEST_SKIP() << "controller test skipped: a joystick is plugged into this machine";
    }
    ControllerData& Slot(int index) { return Input().controllers[static_cast<std::size_t>(index)]; }
    SDL_Joystick* JoystickOf(int slot) { return SDL_GameControllerGetJoystick(Slot(slot).controller); }
    void PushAxis(SDL_JoystickID id, Uint8 axis, Sint16 value)
    {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = id;
        event.caxis.axis = axis;
        event.caxis.value = value;
        PushEvent(event);
    }
    void PushButton(Uint32 type, SDL_JoystickID id, Uint8 button)
    {
        SDL_Event event{};
        event.type = type;
        event.cbutton.which = id;
        event.cbutton.button = button;
        PushEvent(event);
    }
    void PushRemoved(SDL_JoystickID id)
    {
        SDL_Event event{};
        event.type = SDL_CONTROLLERDEVICEREMOVED;
        event.cdevice.which = id;
        PushEvent(event);
    }
    std::vector<int> OpenSlots()
    {
        std::vector<int> open;
        for (int i = 0; i < 4; ++i)
        {
            if (Slot(i).controller)
                open.push_back(i);
        }
        return open;
    }
};

class ControllerAtStartUp : public Controllers
{
protected:
    void BeforeStart() override { m_device = AttachController(); }
    int m_device = -1;
};

TEST_F(ControllerAtStartUp, IsOpenedOnceThoughItsAddedEventFollows)
{
    ASSERT_NE(Slot(0).controller, nullptr);
    EXPECT_EQ(Slot(0).sdlDeviceID, SDL_JoystickGetDeviceInstanceID(m_device));
    EXPECT_EQ(Input().numControllers, 1);

    // SDL announces the controller it found at start-up once more.
    Frame();
    EXPECT_EQ(OpenSlots(), std::vector<int>{0});
    EXPECT_EQ(Input().numControllers, 1);
    EXPECT_EQ(Slot(1).sdlDeviceID, -1);
}

TEST_F(Controllers, AnAddedControllerTakesTheFirstFreeSlotAndReportsItsButtonsAndSticks)
{
    const int device = AttachController();
    Frame();
    ASSERT_EQ(OpenSlots(), std::vector<int>{0});
    EXPECT_EQ(Slot(0).sdlDeviceID, SDL_JoystickGetDeviceInstanceID(device));
    EXPECT_EQ(Input().numControllers, 1);

    SDL_Joystick* joystick = JoystickOf(0);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, -16384);
    Frame();
    EXPECT_TRUE(Slot(0).buttonDown);
    EXPECT_TRUE(Slot(0).buttonsPressed[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_TRUE(Slot(0).buttonsHeld[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_TRUE(Slot(0).axisChanged);
    EXPECT_FLOAT_EQ(Slot(0).leftAxis.x, 1.0f);
    EXPECT_FLOAT_EQ(Slot(0).rightAxis.y, -16384 / 32767.0f);

    // Held buttons and sticks outlast the frame; the frame's flags do not.
    Frame();
    EXPECT_FALSE(Slot(0).buttonDown);
    EXPECT_FALSE(Slot(0).axisChanged);
    EXPECT_FALSE(Slot(0).buttonsPressed[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_TRUE(Slot(0).buttonsHeld[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_FLOAT_EQ(Slot(0).leftAxis.x, 1.0f);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    Frame();
    EXPECT_TRUE(Slot(0).buttonUp);
    EXPECT_TRUE(Slot(0).buttonsReleased[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_FALSE(Slot(0).buttonsHeld[SDL_CONTROLLER_BUTTON_A]);
}

TEST_F(Controllers, ButtonsOutsideTheBitSetsAreIgnored)
{
    AttachController();
    Frame();
    ASSERT_NE(Slot(0).controller, nullptr);

    // The touchpad and paddles come after the 15 buttons the slots keep.
    SDL_JoystickSetVirtualButton(JoystickOf(0), SDL_CONTROLLER_BUTTON_TOUCHPAD, 1);
    PushButton(SDL_CONTROLLERBUTTONDOWN, Slot(0).sdlDeviceID, 200);
    Frame();
    EXPECT_FALSE(Slot(0).buttonDown);
    EXPECT_EQ(Slot(0).buttonsHeld, std::vector<bool>(15, false));
    EXPECT_EQ(Slot(0).buttonsPressed, std::vector<bool>(15, false));

    PushButton(SDL_CONTROLLERBUTTONUP, Slot(0).sdlDeviceID, 15);
    Frame();
    EXPECT_FALSE(Slot(0).buttonUp);
    EXPECT_EQ(Slot(0).buttonsReleased, std::vector<bool>(15, false));
}

TEST_F(Controllers, RemovalFreesTheSlotForTheNextControllerAndKeepsOtherSlots)
{
    AttachController();
    const int second = AttachController();
    Frame();
    ASSERT_EQ(OpenSlots(), (std::vector<int>{0, 1}));
    const SDL_JoystickID firstId = Slot(0).sdlDeviceID;
    const SDL_JoystickID secondId = Slot(1).sdlDeviceID;

    SDL_JoystickSetVirtualButton(JoystickOf(0), SDL_CONTROLLER_BUTTON_B, 1);
    Frame();
    ASSERT_TRUE(Slot(0).buttonsHeld[SDL_CONTROLLER_BUTTON_B]);

    SDL_JoystickDetachVirtual(DeviceOf(firstId));
    Frame();
    EXPECT_EQ(OpenSlots(), std::vector<int>{1});
    EXPECT_EQ(Slot(0).sdlDeviceID, -1);
    EXPECT_EQ(Slot(0).buttonsHeld, std::vector<bool>(15, false));
    EXPECT_EQ(Slot(1).sdlDeviceID, secondId);
    EXPECT_EQ(Input().numControllers, 1);

    // A controller keeps its slot; a new one fills the gap.
    const int third = AttachController();
    Frame();
    EXPECT_EQ(OpenSlots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Slot(0).sdlDeviceID, SDL_JoystickGetDeviceInstanceID(third));
    EXPECT_EQ(Slot(1).sdlDeviceID, secondId);
    EXPECT_EQ(Input().numControllers, 2);
    (void)second;
}

TEST_F(Controllers, ARemovedSlotKeepsItsLastSticksAndTriggers)
{
    AttachController();
    Frame();
    const SDL_JoystickID id = Slot(0).sdlDeviceID;
    PushAxis(id, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    PushAxis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Frame();

    // The removal alone: SDL itself recentres a controller before it reports it gone.
    PushRemoved(id);
    Frame();
    EXPECT_EQ(Slot(0).controller, nullptr);
    EXPECT_EQ(Input().numControllers, 0);
    EXPECT_FLOAT_EQ(Slot(0).leftAxis.x, 16384 / 32767.0f);
    EXPECT_FLOAT_EQ(Slot(0).triggerLeft, 1.0f);

    // Its events no longer reach the emptied slot.
    PushAxis(id, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    Frame();
    EXPECT_FLOAT_EQ(Slot(0).leftAxis.x, 16384 / 32767.0f);
}

TEST_F(Controllers, AFifthControllerFindsNoSlot)
{
    for (int i = 0; i < 5; ++i)
        AttachController();
    Frame();
    EXPECT_EQ(OpenSlots(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Input().numControllers, 4);
}

struct AxisCase
{
    const char* name;
    Uint8 axis;
    Sint16 value;
    /// left x, left y, right x, right y, left trigger, right trigger.
    float expected[6];
};

class AxisTable : public Controllers, public ::testing::WithParamInterface<AxisCase>
{
};

TEST_P(AxisTable, GivesTheField)
{
    const AxisCase& c = GetParam();
    AttachController();
    Frame();
    ASSERT_NE(Slot(0).controller, nullptr);

    // The other stick axis of the pair is deflected too, so the dead zone keeps the value.
    const Uint8 partner[] = {1, 0, 3, 2, 4, 5};
    if (c.axis < 4)
        PushAxis(Slot(0).sdlDeviceID, partner[c.axis], 0);
    PushAxis(Slot(0).sdlDeviceID, c.axis, c.value);
    Frame();
    const ControllerData& slot = Slot(0);
    const float actual[] = {slot.leftAxis.x,  slot.leftAxis.y,  slot.rightAxis.x,
                            slot.rightAxis.y, slot.triggerLeft, slot.triggerRight};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(actual[i], c.expected[i]) << "field " << i;
}

INSTANTIATE_TEST_SUITE_P(
    EverySdlAxis, AxisTable,
    ::testing::Values(AxisCase{"LeftXFull", 0, 32767, {1, 0, 0, 0, 0, 0}},
                      AxisCase{"LeftYDownIsPositive", 1, 32767, {0, 1, 0, 0, 0, 0}},
                      AxisCase{"RightXUnclamped", 2, -32768, {0, 0, -32768 / 32767.0f, 0, 0, 0}},
                      AxisCase{"RightY", 3, -16384, {0, 0, 0, -16384 / 32767.0f, 0, 0}},
                      AxisCase{"LeftTriggerBelowThreshold", 4, 9999, {0, 0, 0, 0, 0, 0}},
                      AxisCase{"LeftTriggerAtThreshold", 4, 10000, {0, 0, 0, 0, 10000 / 32767.0f, 0}},
                      AxisCase{"RightTriggerBelowThreshold", 5, 9999, {0, 0, 0, 0, 0, 0}},
                      AxisCase{"RightTriggerFull", 5, 32767, {0, 0, 0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST_F(Controllers, TheDeadZoneAppliesToTheStickLength)
{
    AttachController();
    Frame();
    const SDL_JoystickID id = Slot(0).sdlDeviceID;

    // 0.2 on both axes is about 0.28 long: it passes.
    const Sint16 fifth = static_cast<Sint16>(std::lround(0.2 * 32767));
    PushAxis(id, SDL_CONTROLLER_AXIS_LEFTX, fifth);
    PushAxis(id, SDL_CONTROLLER_AXIS_LEFTY, fifth);
    // 0.15 on both is about 0.21 long: it reads as centred.
    const Sint16 small = static_cast<Sint16>(std::lround(0.15 * 32767));
    PushAxis(id, SDL_CONTROLLER_AXIS_RIGHTX, small);
    PushAxis(id, SDL_CONTROLLER_AXIS_RIGHTY, small);
    Frame();
    EXPECT_FLOAT_EQ(Slot(0).leftAxis.x, fifth / 32767.0f);
    EXPECT_FLOAT_EQ(Slot(0).leftAxis.y, fifth / 32767.0f);
    EXPECT_EQ(Slot(0).rightAxis, glm::vec2(0.0f, 0.0f));

    // A zeroed stick stays zero until its next axis event, which sets one axis only.
    Frame();
    EXPECT_EQ(Slot(0).rightAxis, glm::vec2(0.0f, 0.0f));
    PushAxis(id, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    Frame();
    EXPECT_FLOAT_EQ(Slot(0).rightAxis.x, 16384 / 32767.0f);
    EXPECT_FLOAT_EQ(Slot(0).rightAxis.y, 0.0f);
}
} // namespace
