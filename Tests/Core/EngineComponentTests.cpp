// The engine's own components (ids 0 to 22): the defaults that no text form shows, and what a
// pooled clone shares with its source and what it owns.

#include "Core/BehaviorTree.h"
#include "Core/Components.h"
#include "Core/MetaTypes.h"
#include "Tests/Support/CoreFixtures.h"

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace
{
class EngineComponentTest : public Testing::CheckedTest
{
};

using Testing::PooledClone;

// The objects are default-constructed and read straight away, so a pass depends only on the member
// initialisers. A changed default in a component shows up here first.
TEST_F(EngineComponentTest, UnsavedFieldsStartAtTheirDefaults)
{
    const GameSettings settings;
    EXPECT_EQ(settings.newState, e_splashscreen);
    EXPECT_EQ(settings.nextLevel, "LevelA");
    EXPECT_FALSE(settings.godMode || settings.killAllExceptPlayers);
    EXPECT_EQ(settings.playerEntity, nullptr);

    const TransitionSettings transition;
    EXPECT_EQ(transition.toState, e_menu);
    EXPECT_EQ(transition.stringData, "LevelA");
    EXPECT_EQ(transition.timer, -1.0f);
    EXPECT_EQ(transition.targetAlpha, 0.0f);

    const InputData input;
    ASSERT_EQ(input.controllers.size(), 4u);
    // An empty slot is told by device id -1 together with a null controller. Its button lists
    // start with no elements at all, not with a row of false values.
    for (const ControllerData& slot : input.controllers)
    {
        EXPECT_EQ(slot.sdlDeviceID, -1);
        EXPECT_EQ(slot.controller, nullptr);
        EXPECT_TRUE(slot.buttonsPressed.empty() && slot.buttonsReleased.empty() && slot.buttonsHeld.empty());
    }
    EXPECT_EQ(input.numControllers, 0);
    // The mouse buttons start at 2, not at 0, so zero-filling this struct would not give the same
    // state as constructing it.
    EXPECT_EQ(input.mouse.leftButton, 2);
    EXPECT_EQ(input.mouse.rightButton, 2);
    EXPECT_EQ(input.mouse.middleButton, 2);
    EXPECT_EQ(input.keyboard.keyState, nullptr);
    EXPECT_TRUE(input.keyboard.keysDown.empty());

    EXPECT_EQ(WindowEventData().windowFocus, e_hasFocus);

    const CameraBehavior behavior;
    EXPECT_EQ(behavior.relativeDist, 75.0f);
    EXPECT_EQ(behavior.time, -1.0f);
    EXPECT_EQ(ShadowBufferComponent().lightMatrix, glm::mat4(1.0f));
    EXPECT_FALSE(SkyDomeComponent().dirtyFlag);
    EXPECT_EQ(BatcherComponent().batcherState, BatcherState{});
}

TEST_F(EngineComponentTest, OneByteEnumsHoldMinusOneAsTheByte255)
{
    // The sizes are checked at compile time, so widening one of these enums stops the build
    // instead of failing a run.
    static_assert(sizeof(GameState) == 1 && sizeof(WindowFocus) == 1 && sizeof(SFX_Event) == 1);
    static_assert(sizeof(CameraBehaviorType) == 1 && sizeof(CameraTargetType) == 1);
    const CameraBehaviorType none = e_noBehavior;
    // Reading an object through unsigned char is allowed by the aliasing rules. With one byte, -1
    // is stored as 0xFF, which is 255.
    EXPECT_EQ(*reinterpret_cast<const unsigned char*>(&none), 255);
}

// Each block follows one pattern: fill the source, clone it, change the source, then look at the
// clone. Storage that was shared would show the change; a pointer that was merely carried over
// compares equal.
TEST_F(EngineComponentTest, ClonesOwnTheirQueuesAndShareOpaquePointers)
{
    CreateEntity created;
    // The repeated 7 and the unsorted order matter: a copy that sorted the ids or dropped
    // duplicates would fail.
    created.entityIds = {7, 3, 7};
    {
        PooledClone<CreateEntity> clone(created);
        created.entityIds.clear();
        EXPECT_EQ(clone.copy->entityIds, (std::list<unsigned>{7, 3, 7}));
    }

    InputData input;
    input.controllers[1].buttonsHeld.assign(15, true);
    input.keyboard.keysDown.assign(285, false);
    const std::uint8_t keys[4] = {};
    // The clone must hold this same address. The array is a local that outlives the clone, and its
    // bytes are not duplicated.
    input.keyboard.keyState = keys;
    {
        PooledClone<InputData> clone(input);
        input.controllers[1].buttonsHeld[0] = false;
        input.keyboard.keysDown[5] = true;
        ASSERT_EQ(clone.copy->controllers.size(), 4u);
        EXPECT_TRUE(clone.copy->controllers[1].buttonsHeld[0]);
        EXPECT_FALSE(clone.copy->keyboard.keysDown[5]);
        EXPECT_EQ(clone.copy->keyboard.keyState, keys);
    }

    CameraComponent camera;
    // Only a distinct non-null address is needed. The test compares this pointer and never uses it
    // as a camera.
    camera.camera = reinterpret_cast<FreeCamera*>(&camera);
    camera.behaviorStack.resize(2);
    camera.defaultBehavior.smoothing = 4.0f;
    {
        PooledClone<CameraComponent> clone(camera);
        camera.behaviorStack.clear();
        camera.defaultBehavior.smoothing = 1.0f;
        EXPECT_EQ(clone.copy->camera, camera.camera);
        EXPECT_EQ(clone.copy->behaviorStack.size(), 2u);
        EXPECT_EQ(clone.copy->defaultBehavior.smoothing, 4.0f);
    }

    AudioComponent audio;
    audio.sfxQueue = {PLAY_HURT, PLAY_HURT};
    {
        PooledClone<AudioComponent> clone(audio);
        // The source drops to one sound while the clone must keep both equal entries.
        audio.sfxQueue.pop_back();
        EXPECT_EQ(clone.copy->sfxQueue, (std::vector<SFX_Event>{PLAY_HURT, PLAY_HURT}));
    }
}

// EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one. A missing type is reported and the null is still returned.
template <class T> const meta::Type* MetaOf()
{
    const meta::Type* type = meta::Instance::Get<T>();
    EXPECT_NE(type, nullptr);
    return type;
}

TEST_F(EngineComponentTest, ComponentsWithoutSerializedMembersIgnoreText)
{
    const meta::Type* type = MetaOf<GameSettings>();
    GameSettings settings;
    GameSettings changed;
    changed.nextLevel = "LevelB";
    changed.godMode = true;
    // The text offers a word for each of four fields, yet none is taken, because the type has no
    // serialized member to receive it.
    type->ConvertFromString(&settings, "3,LevelB,1,1");
    EXPECT_EQ(settings.newState, e_splashscreen);
    EXPECT_EQ(settings.nextLevel, "LevelA");
    // With no members to look at, Compare calls the two equal although nextLevel and godMode
    // differ.
    EXPECT_TRUE(type->Compare(&settings, &changed));
    // Assign takes the source first and the target second. It also works member by member, so
    // godMode stays false in the target.
    type->Assign(&changed, &settings);
    EXPECT_FALSE(settings.godMode);
}

TEST_F(EngineComponentTest, RecordTextsReadWhatTheyHoldAndKeepTheRest)
{
    // Two words for a window size leave the full-screen switch as it was.
    WindowResize size;
    size.fullScreen = true;
    MetaOf<WindowResize>()->ConvertFromString(&size, "640,480");
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 480);
    EXPECT_TRUE(size.fullScreen);

    // A list of slots takes the text's length; each slot keeps what its word does not name.
    InputData input;
    input.controllers[1].leftAxis = glm::vec2(0.5f, 0.25f);
    const meta::Type* slots = MetaOf<std::vector<ControllerData>>();
    // The four default slots shrink to two, and the fourth word of each becomes the device id.
    // Slot 1 keeps its leftAxis, so existing elements are read in place and not rebuilt.
    slots->ConvertFromString(&input.controllers, "{1,0,0,7},{0,1,0,8}");
    ASSERT_EQ(input.controllers.size(), 2u);
    EXPECT_EQ(input.controllers[0].sdlDeviceID, 7);
    EXPECT_EQ(input.controllers[1].sdlDeviceID, 8);
    EXPECT_EQ(input.controllers[1].leftAxis, glm::vec2(0.5f, 0.25f));

    // The sky dome compares by its texture only.
    SkyDomeComponent sky;
    SkyDomeComponent dirty;
    dirty.dirtyFlag = true;
    // Only dirtyFlag differs at this point, so the pair still counts as equal until the texture
    // changes as well.
    EXPECT_TRUE(MetaOf<SkyDomeComponent>()->Compare(&sky, &dirty));
    dirty.texture = "night.jpg";
    EXPECT_FALSE(MetaOf<SkyDomeComponent>()->Compare(&sky, &dirty));
}

TEST_F(EngineComponentTest, StatusTextCarriesOneByteWhileCompareAndAssignUseFour)
{
    const meta::Type* type = MetaOf<BT::Status>();
    const meta::Type* state = MetaOf<GameState>();
    ASSERT_EQ(type->GetSize(), 4u);
    ASSERT_EQ(state->GetSize(), 1u);

    // Text writes the low byte only: the upper bytes stay as they were.
    BT::Status status{};
    // Filling all four bytes with 0x11 makes an untouched byte visible. After reading "3" the
    // bytes are 03 11 11 11, and writing the text again gives "3" because only the first byte is
    // used.
    std::memset(&status, 0x11, sizeof(status));
    type->ConvertFromString(&status, "3");
    unsigned char bytes[4];
    std::memcpy(bytes, &status, 4);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0x11);
    EXPECT_EQ(type->ConvertToString(&status), "3");

    BT::Status running = BT::BH_RUNNING;
    EXPECT_FALSE(type->Compare(&status, &running));
    // Assign must replace all four bytes. Copying just the first would leave the 0x11 bytes
    // behind, and the comparison below would fail.
    type->Assign(&running, &status);
    EXPECT_EQ(status, BT::BH_RUNNING);
}
} // namespace
