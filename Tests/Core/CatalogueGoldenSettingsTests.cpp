// Golden rows of the engine's own components (ids 0 to 22) with their enums, structs and arrays,
// in load order, checked against the header tables and, once Core registers them, the registry.

#include "Tests/Core/CatalogueGolden.h"
#include "Core/Components.h"
#include "Tests/Support/TestSupport.h"
#include "Base/TextSerializer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using namespace CatalogueGolden;

// Spells out by hand what reflection should report for the engine's own types: kind, enum values,
// member flags, singleton state and default text. Four row groups are joined by AllRows, while
// AllTables gathers the matching registration tables, and two plain tests hand both to the
// comparison helpers. The fixture tests after them work on real objects, checking which members
// travel as text, how a negative enumerator is written and whether a camera setup survives a saved
// file. Row order counts: a struct or component directly follows its pointer row, and enums,
// arrays and nested structs come before the component built on them.
const std::vector<Row> kSettingsRows = {
    {.name = "Status",
     .kind = ENUM,
     .enumSize = 4,
     .enumCount = 4,
     .enumerators = {{"BH_INVALID", 0}, {"BH_SUCCESS", 1}, {"BH_FAILURE", 2}, {"BH_RUNNING", 3}}},
    {.name = "GameState",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 13,
     .enumerators = {{"e_splashscreen", 0},
                     {"e_menu", 1},
                     {"e_loading", 2},
                     {"e_game", 3},
                     {"e_levelEditor", 4},
                     {"e_restart", 5},
                     {"e_pause", 6},
                     {"e_unpause", 7},
                     {"e_playerLost", 8},
                     {"e_playerWon", 9},
                     {"e_exitGame", 10},
                     {"e_quitToDesktop", 11},
                     {"e_credits", 12}}},
    {.name = "GameSettings *", .kind = POINTER},
    {.name = "GameSettings",
     .kind = COMPONENT,
     .singleton = true,
     .members =
         {{"newState", false}, {"nextLevel", false}, {"godMode", false}, {"killAllExceptPlayers", false}},
     .defaultText = ""},
    {.name = "TransitionSettings *", .kind = POINTER},
    {.name = "TransitionSettings",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"toState", false}, {"stringData", false}, {"timer", false}, {"targetAlpha", false}},
     .defaultText = ""},
    {.name = "CreateEntity *", .kind = POINTER},
    {.name = "CreateEntity", .kind = COMPONENT, .singleton = true, .defaultText = ""},
    {.name = "DestroyEntity *", .kind = POINTER},
    {.name = "DestroyEntity", .kind = COMPONENT, .singleton = true, .defaultText = ""},
};

// These strings must stay above the row tables. Namespace-scope objects in one source file are
// constructed from top to bottom, so a table placed earlier would concatenate strings that don't
// exist yet. Floats are spelled with six decimals, and a vector is wrapped in braces.
const std::string kZero2 = "{0.000000,0.000000}";
const std::string kZero3 = "{0.000000,0.000000,0.000000}";

// The flag beside a member tells whether it takes part in the text form, so the default text has
// one value for each true flag, in member order. ControllerData has eight such members out of
// eleven: three zeros, -1 for sdlDeviceID, two axis pairs and two triggers. The three button
// collections are false and leave no gap or extra comma. InputData flags nothing, so its text is
// empty although it has four members.
const std::vector<Row> kInputRows = {
    {.name = "ControllerData *", .kind = POINTER},
    {.name = "ControllerData",
     .kind = STRUCT,
     .members = {{"buttonDown", true},
                 {"buttonUp", true},
                 {"axisChanged", true},
                 {"sdlDeviceID", true},
                 {"buttonsPressed", false},
                 {"buttonsReleased", false},
                 {"buttonsHeld", false},
                 {"leftAxis", true},
                 {"rightAxis", true},
                 {"triggerRight", true},
                 {"triggerLeft", true}},
     .defaultText = "0,0,0,-1," + kZero2 + "," + kZero2 + ",0.000000,0.000000"},
    {.name = "vector<ControllerData>", .kind = ARRAY, .element = "ControllerData"},
    {.name = "MouseData *", .kind = POINTER},
    {.name = "MouseData",
     .kind = STRUCT,
     .members = {{"screenPos", true},
                 {"worldPos", true},
                 {"deltaScreenPos", true},
                 {"mouseButtonUp", true},
                 {"mouseButtonDown", true},
                 {"mouseMotion", true},
                 {"wheelMotion", true}},
     .defaultText = kZero2 + "," + kZero2 + "," + kZero2 + ",0,0,0,0"},
    {.name = "KeyboardData *", .kind = POINTER},
    {.name = "KeyboardData",
     .kind = STRUCT,
     .members = {{"keyDown", true},
                 {"keyUp", true},
                 {"keysPressed", false},
                 {"keysReleased", false},
                 {"keysDown", false}},
     .defaultText = "0,0"},
    {.name = "InputData *", .kind = POINTER},
    {.name = "InputData",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"controllers", false}, {"mouse", false}, {"keyboard", false}, {"numControllers", false}},
     .defaultText = ""},
    {.name = "WindowFocus",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 2,
     .enumerators = {{"e_hasFocus", 0}, {"e_lostFocus", 1}}},
    {.name = "WindowResize *", .kind = POINTER},
    {.name = "WindowResize",
     .kind = STRUCT,
     .members = {{"width", true}, {"height", true}, {"fullScreen", true}},
     .defaultText = "0,0,0"},
    {.name = "WindowEventData *", .kind = POINTER},
    {.name = "WindowEventData",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"windowEvent", false}, {"windowResize", false}, {"windowFocus", false}},
     .defaultText = ""},
};

/// A singleton of the rendering library without reflected members.
Row Opaque(const char* name)
{
    // Builds the component's own row only; the pointer row has to be written out before each call.
    // With no members listed there is nothing to print, hence the empty default text.
    return {.name = name, .kind = COMPONENT, .singleton = true, .defaultText = ""};
}

// Twelve values for the twelve flagged members of CameraBehavior: cameraPos and targetPos are
// zero, relativeLook is {1,3,3}, the four distance limits are 40, 80, 20 and 80, smoothing is 1,
// scaleRelativeDist is 1, and targetType, targetEntity and behaviorType are 0. The unflagged
// relativeDist and time are skipped, so 80 is followed directly by the smoothing. The string is
// shared because the struct's row uses it bare and CameraComponent's row uses it in braces.
const std::string kDefaultBehaviorText = kZero3 + "," + kZero3 +
                                         ",{1.000000,3.000000,3.000000},40.000000,80.000000,20.000000,"
                                         "80.000000,1.000000,1,0,0,0";

// CameraBehaviorType starts at -1, so its four enumerators end at 2 and the count can't be taken
// as the highest value plus one. CameraComponent shows how nesting prints: its single flagged
// member is a struct, whose text is enclosed in one more pair of braces. SkyDomeComponent prints
// just sky.jpg, since dirtyFlag is unflagged and a lone value needs no comma.
const std::vector<Row> kGraphicsRows = {
    {.name = "FontComponent *", .kind = POINTER},
    Opaque("FontComponent"),
    {.name = "GameDebugInfo *", .kind = POINTER},
    Opaque("GameDebugInfo"),
    {.name = "PhysicsDebugInfo *", .kind = POINTER},
    Opaque("PhysicsDebugInfo"),
    {.name = "GraphicsDebugInfo *", .kind = POINTER},
    Opaque("GraphicsDebugInfo"),
    {.name = "AnimationDebugInfo *", .kind = POINTER},
    Opaque("AnimationDebugInfo"),
    {.name = "AIDebugInfo *", .kind = POINTER},
    Opaque("AIDebugInfo"),
    {.name = "LevelEditorDebugInfo *", .kind = POINTER},
    Opaque("LevelEditorDebugInfo"),
    {.name = "RendererComponent *", .kind = POINTER},
    Opaque("RendererComponent"),
    {.name = "CameraBehaviorType",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 4,
     .enumerators = {{"e_noBehavior", -1}, {"e_followCamera", 0}, {"e_panCamera", 1}, {"e_fixedCamera", 2}}},
    {.name = "CameraTargetType",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 3,
     .enumerators = {{"e_PlayerPos", 0}, {"e_EntityPos", 1}, {"e_CameraPos", 2}}},
    {.name = "CameraBehavior *", .kind = POINTER},
    {.name = "CameraBehavior",
     .kind = STRUCT,
     .members = {{"cameraPos", true},
                 {"targetPos", true},
                 {"relativeLook", true},
                 {"minRelativeDist", true},
                 {"maxRelativeDist", true},
                 {"minDist", true},
                 {"maxDist", true},
                 {"relativeDist", false},
                 {"smoothing", true},
                 {"time", false},
                 {"scaleRelativeDist", true},
                 {"targetType", true},
                 {"targetEntity", true},
                 {"behaviorType", true}},
     .defaultText = kDefaultBehaviorText},
    {.name = "CameraComponent *", .kind = POINTER},
    {.name = "CameraComponent",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"defaultBehavior", true}},
     .defaultText = "{" + kDefaultBehaviorText + "}"},
    {.name = "GBufferComponent *", .kind = POINTER},
    Opaque("GBufferComponent"),
    {.name = "ShadowBufferComponent *", .kind = POINTER},
    {.name = "ShadowBufferComponent",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"ShadowCaster", true},
                 {"ShadowCasterIntensity", true},
                 {"ShadowCasterDirection", true},
                 {"AmbientLight", true},
                 {"AmbientLightDirection", true},
                 {"BackLight", true},
                 {"BackLightDirection", true}},
     .defaultText = kZero3 + ",{1.000000,1.000000,1.000000},{0.000000,-1.000000,-1.000000}," +
                    "{0.100000,0.100000,0.100000},{0.000000,0.000000,-1.000000}," +
                    "{0.000000,0.000000,0.100000},{0.000000,0.000000,1.000000}"},
    {.name = "DebugToggleComponent *", .kind = POINTER},
    Opaque("DebugToggleComponent"),
    {.name = "BatcherComponent *", .kind = POINTER},
    Opaque("BatcherComponent"),
    {.name = "SkyDomeComponent *", .kind = POINTER},
    {.name = "SkyDomeComponent",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"texture", true}, {"dirtyFlag", false}},
     .defaultText = "sky.jpg"},
    {.name = "RayCastComponent *", .kind = POINTER},
    Opaque("RayCastComponent"),
};

// The two long enums list only some of their enumerators while enumCount still gives the full
// number: SFX_Event has 61 with 60 as the last value listed, BGM_Event has 38 ending at 37. An
// entry inserted in the middle of either enum shifts the later values, which the listed samples
// would then contradict. GlobalAudio prints one empty pair of braces for each of its two members.
// AudioComponent is the only component in these tables that isn't a singleton.
const std::vector<Row> kAudioRows = {
    {.name = "SFX_Event",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 61,
     .enumerators = {{"PLAY_NOTHING", 0},
                     {"PLAY_HURT", 3},
                     {"PLAY_ENEMY_BALL_DEATH", 16},
                     {"CHALK_APPEAR", 37},
                     {"SFX_SHOOTATK", 54},
                     {"STOP_BOSS_BALL_SHUFFLE", 60}}},
    {.name = "BGM_Event",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 38,
     .enumerators = {{"BGM_TRACK1", 0}, {"STOP_ALL", 10}, {"CONGABOSSTRIGGER", 24}, {"PLAY_CREDITS", 37}}},
    {.name = "RTPC_Event",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 3,
     .enumerators = {{"VOLUME_MASTER", 0}, {"VOLUME_MUSIC", 1}, {"VOLUME_SFX", 2}}},
    {.name = "MISC_Event",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 7,
     .enumerators = {{"MUTE_AUDIO", 0},
                     {"PAUSE_AUDIO", 1},
                     {"UNMUTE_AUDIO", 2},
                     {"UNPAUSE_AUDIO", 3},
                     {"PLAY_MENU_CANCEL", 4},
                     {"PLAY_MENU_HOVER", 5},
                     {"PLAY_MENU_SELECT", 6}}},
    {.name = "RTPCEvent *", .kind = POINTER},
    {.name = "RTPCEvent", .kind = STRUCT, .defaultText = ""},
    {.name = "vector<BGM_Event>", .kind = ARRAY, .element = "BGM_Event"},
    {.name = "GlobalAudio *", .kind = POINTER},
    {.name = "GlobalAudio",
     .kind = COMPONENT,
     .singleton = true,
     .members = {{"onStartLevel", true}, {"onEndLevel", true}},
     .defaultText = "{},{}"},
    {.name = "AudioComponent *", .kind = POINTER},
    {.name = "AudioComponent",
     .kind = COMPONENT,
     .singleton = false,
     .members = {{"AkGameObjID", false}, {"spawnSound", true}, {"deathSound", true}},
     .defaultText = "0,0"},
};

// Returns a fresh vector on each call, so a caller can't alter the shared groups. It runs inside
// the tests, after all four groups have been constructed.
std::vector<Row> AllRows()
{
    std::vector<Row> rows = kSettingsRows;
    // The list holds pointers because an initializer list of vectors would copy every group before
    // its rows are copied again. The groups are appended in the order of the tables in AllTables.
    for (const std::vector<Row>* group : {&kInputRows, &kGraphicsRows, &kAudioRows})
        rows.insert(rows.end(), group->begin(), group->end());
    return rows;
}

// Gathers the rows of the registration tables that the expected rows are held against. A component
// added to one of the groups needs its table here as well, at the matching place.
std::vector<TableRow> AllTables()
{
    // The sums are joined from left to right, so the written order becomes the row order: settings
    // first, then entity creation and destruction, input and window, rendering, and audio last.
    // One table can stand for several components, as the first does for both GameSettings and
    // TransitionSettings.
    return PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_SETTINGS) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_CREATEENTITY) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_DESTROYENTITY) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_INPUTDATA) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_WINDOWEVENTDATA) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_FONTCOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_DEBUGDRAWERHANDLES) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_RENDERERCOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_CAMERACOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_GBUFFERCOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_SHADOWBUFFERCOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_DEBUGTOGGLE) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_BATCHERCOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_SKYDOMECOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_RAYCASTCOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_AUDIOCOMPONENT);
}

// Each test builds its own pair of lists, so neither depends on the other having run.
TEST(CatalogueGoldenSettings, TablesMatch)
{
    ExpectTablesMatch(AllRows(), AllTables());
}

TEST(CatalogueGoldenSettings, RegistryMatches)
{
    ExpectRegistryMatches(AllRows(), AllTables());
}

/// The registered type of T; skips the test while the registration unit does not hold it.
#define PT_REQUIRE_REGISTERED(T, name)                                                                       \
    if (!meta::IsRegisteredName(name))                                                                       \
        GTEST_SKIP() << name << " is not registered yet";                                                    \
    const meta::Type* type = meta::Instance::Get<T>();                                                       \
    ASSERT_NE(type, nullptr)

// Adds nothing to its base; it gives the three example tests a suite of their own. They can't join
// the suite above, since GoogleTest doesn't allow TEST and TEST_F under one suite name.
class CatalogueExamples : public Testing::CheckedTest
{
};

TEST_F(CatalogueExamples, AudioComponentTextIsItsTwoSoundsAsNumbers)
{
    // The macro expands to several statements and declares the variable type that the rest of the
    // test uses, so it can appear only once in a scope. Its skip and its assertion both return
    // from the function, which means no later line sees a null type.
    PT_REQUIRE_REGISTERED(AudioComponent, "AudioComponent");
    AudioComponent audio;
    audio.spawnSound = PLAY_HURT;
    audio.deathSound = PLAY_ENEMY_BALL_DEATH;
    // Neither this id nor the queue below may show up in the text: AkGameObjID is flagged false
    // and sfxQueue isn't among the listed members. Both get values unlike a fresh component's, so
    // that a leak would be visible.
    audio.AkGameObjID = 9;
    audio.sfxQueue = {PLAY_JUMP};
    EXPECT_EQ(type->ConvertToString(&audio), "3,16");

    // Two components with the same sounds are equal, whatever else they hold.
    AudioComponent other;
    // Parsing writes only the two sounds. The id and the queue of the second component therefore
    // keep their initial state, 0 and empty, against 9 and one entry in the first, and Compare
    // still has to call the two equal.
    type->ConvertFromString(&other, "3,16");
    EXPECT_TRUE(type->Compare(&audio, &other));
    EXPECT_EQ(other.AkGameObjID, 0u);
    EXPECT_TRUE(other.sfxQueue.empty());
}

TEST_F(CatalogueExamples, NoCameraBehaviorTravelsAsMinusOne)
{
    PT_REQUIRE_REGISTERED(CameraBehaviorType, "CameraBehaviorType");
    CameraBehaviorType behavior = e_noBehavior;
    // The enum is one byte wide, so its sign must be kept when the value is widened for printing:
    // read as an unsigned byte, -1 would come out as 255.
    EXPECT_EQ(type->ConvertToString(&behavior), "-1");
    // Moves the variable away from -1 first, otherwise a conversion that wrote nothing would pass
    // the check below.
    behavior = e_fixedCamera;
    type->ConvertFromString(&behavior, "-1");
    EXPECT_EQ(behavior, e_noBehavior);
}

TEST_F(CatalogueExamples, DefaultBehaviorRoundTripsThroughADesignBlock)
{
    PT_REQUIRE_REGISTERED(CameraComponent, "CameraComponent");
    // Writing and reading whole blocks goes through StructType, so the general type pointer is
    // cast and checked before use.
    const meta::StructType* component = meta::Cast<meta::StructType>(type);
    ASSERT_NE(component, nullptr);

    CameraComponent written;
    // A reference, so the assignments below land in the component that is written out. The flagged
    // members set here all get values unlike their defaults, for example maxDist 120 against 80
    // and smoothing 0.25 against 1. A value lost on the way to the file would come back as the
    // default and be noticed.
    CameraBehavior& saved = written.defaultBehavior;
    saved.cameraPos = {1.5f, -2.0f, 3.25f};
    saved.relativeLook = {0.0f, 1.0f, 0.5f};
    saved.maxDist = 120.0f;
    // This member and time are flagged false, so 11 and 4 must not reach the file.
    saved.relativeDist = 11.0f;
    saved.smoothing = 0.25f;
    saved.time = 4.0f;
    saved.scaleRelativeDist = false;
    saved.targetType = e_CameraPos;
    saved.behaviorType = e_noBehavior;

    // Declared before both serializers and therefore destroyed after them, since locals are
    // destroyed in reverse order.
    Testing::ScratchDir dir;
    TextSerializer out;
    ASSERT_TRUE(out.CreateFileA("design.txt"));
    // Writes the members under the component's name; reading has to ask for the same block name to
    // find them again.
    component->SerializeAllMembers(&written, out, out.GetBlockId("CameraComponent", true));
    ASSERT_TRUE(out.SaveFile());

    // Read into a component whose unserialized values differ from the written ones.
    TextSerializer in;
    ASSERT_TRUE(in.OpenFile("design.txt"));
    EXPECT_TRUE(in.GetParseErrors().empty());
    CameraComponent read;
    // Marks what the file doesn't carry with values found neither in the written component nor in
    // its file: 33 against 11, -1 against 4, and a stack of one entry. If reading reset or
    // overwrote them, the last three checks would fail.
    read.defaultBehavior.relativeDist = 33.0f;
    read.defaultBehavior.time = -1.0f;
    read.behaviorStack.resize(1);
    component->DeserializeAllMembers(&read, in, in.GetBlockId("CameraComponent", false));

    const CameraBehavior& got = read.defaultBehavior;
    // Compare has to ignore the unflagged members too: relativeDist is 33 here and 11 in the saved
    // behavior, yet the two count as equal. The checks that follow name single members, so a
    // failure points at the value that was lost.
    EXPECT_TRUE(meta::Instance::Get<CameraBehavior>()->Compare(&saved, &got));
    EXPECT_EQ(got.cameraPos, saved.cameraPos);
    EXPECT_EQ(got.relativeLook, saved.relativeLook);
    EXPECT_EQ(got.maxDist, 120.0f);
    EXPECT_EQ(got.smoothing, 0.25f);
    EXPECT_FALSE(got.scaleRelativeDist);
    EXPECT_EQ(got.targetType, e_CameraPos);
    EXPECT_EQ(got.behaviorType, e_noBehavior);
    // The target was never set; a null entity is written as 0, as in the default text, and must
    // come back as null.
    EXPECT_EQ(got.targetEntity, nullptr);
    EXPECT_EQ(got.relativeDist, 33.0f);
    EXPECT_EQ(got.time, -1.0f);
    EXPECT_EQ(read.behaviorStack.size(), 1u);
}
} // namespace
