// Golden rows of the agent, scene, rendering, animation, physics and editor components (ids 45 to
// 58) with the blackboards, records and enums, in load order, checked against the header tables
// and, once Core registers them, the registry.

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

// Default texts are compared character by character, so these spell vectors just as the text form
// does: six decimals, commas without spaces, braces around. Both strings must stay above the row
// tables, which read them while the file's globals are initialised from top to bottom.
const std::string kZero3 = "{0.000000,0.000000,0.000000}";
const std::string kOne3 = "{1.000000,1.000000,1.000000}";

// A default text holds only the members marked true, in table order and without names. AIComponent
// lists eight members, but its text has four parts: an empty name, the two ranges of 1 and an
// empty waypoint list. The two blackboards save nothing, so their text is the empty string. That
// is not the same as leaving defaultText unset, which would skip the comparison.
const std::vector<Row> kAgentRows = {
    {.name = "AIComponent *", .kind = POINTER},
    {.name = "AIComponent",
     .kind = COMPONENT,
     .members = {{"behaviorTreeName", true},
                 {"detectionRange", true},
                 {"attackRange", true},
                 {"waypoints", true},
                 {"waypointIndex", false},
                 {"tempV2", false},
                 {"targetID", false},
                 {"targetPos", false}},
     .defaultText = "{},1.000000,1.000000,{}"},
    {.name = "AILink *", .kind = POINTER},
    {.name = "AILink",
     .kind = COMPONENT,
     .members =
         {{"childDef", true}, {"offset", true}, {"followOffset", true}, {"parent", false}, {"child", false}},
     .defaultText = "NONE,{2.000000,0.000000},4.000000"},
    {.name = "Transform *", .kind = POINTER},
    {.name = "Transform",
     .kind = COMPONENT,
     .members = {{"pos", true}, {"rotation", true}, {"scale", true}},
     .defaultText = kZero3 + ",{0.000000,0.000000,1.000000,0.000000}," + kOne3},
    {.name = "Blackboard *", .kind = POINTER},
    {.name = "Blackboard",
     .kind = STRUCT,
     .members = {{"scanObj", false},
                 {"owner", false},
                 {"inventory", false},
                 {"weapon", false},
                 {"projectile", false},
                 {"createEntity", false},
                 {"audio", false},
                 {"globalBlackboard", false}},
     .defaultText = ""},
    {.name = "LuaBlackboard *", .kind = POINTER},
    {.name = "LuaBlackboard",
     .kind = STRUCT,
     .members = {{"blackboard", false}, {"deltaTime", false}, {"status", false}, {"dummy", false}},
     .defaultText = ""},
};

// Render shows how the flags and the text go together: ten of its fourteen members are saved, and
// the text has ten parts. A nested struct gets braces of its own, so Prototype reads "{},{},{}"
// alone and "{{},{},{}}" inside Render. Changing a default, a saved flag or the order of members
// in the headers means changing the row here as well.
const std::vector<Row> kRenderingRows = {
    {.name = "Prototype *", .kind = POINTER},
    {.name = "Prototype",
     .kind = STRUCT,
     .members = {{"modelName", true}, {"shaderName", true}, {"materialName", true}},
     .defaultText = "{},{},{}"},
    {.name = "Render *", .kind = POINTER},
    {.name = "Render",
     .kind = COMPONENT,
     .members = {{"prototype", true},
                 {"Alpha", true},
                 {"outlined", true},
                 {"outlinedDirtyFlag", false},
                 {"bTiling", true},
                 {"TextureScale", true},
                 {"TintColor", true},
                 {"RenderPass", true},
                 {"RenderPassDirtyFlag", false},
                 {"ShadowPass", true},
                 {"ShadowPassDirtyFlag", false},
                 {"zOffset", true},
                 {"decalID", true},
                 {"visibleByCamera", false}},
     .defaultText = "{{},{},{}},1.000000,0,0,{0.100000,0.100000}," + kZero3 + ",0,1,0.000000,0"},
    {.name = "Light *", .kind = POINTER},
    {.name = "Light",
     .kind = COMPONENT,
     .members = {{"Position", true}, {"Color", true}, {"Radius", true}},
     .defaultText = kZero3 + "," + kZero3 + ",1.000000"},
    {.name = "ParticleComponent *", .kind = POINTER},
    {.name = "ParticleComponent",
     .kind = COMPONENT,
     .members =
         {{"systemName", true}, {"textureFile", false}, {"SourceBlending", false}, {"DstBlending", false}},
     .defaultText = "ParticleEmitter"},
    {.name = "Effect *", .kind = POINTER},
    {.name = "Effect",
     .kind = COMPONENT,
     .members = {{"trigger", true}, {"time", true}, {"timeElapse", true}},
     .defaultText = "0,6.000000,0.000000"},
    {.name = "Decal *", .kind = POINTER},
    {.name = "Decal",
     .kind = COMPONENT,
     .members = {{"decal_texture", true}, {"decalID", true}},
     .defaultText = "{},1"},
};

// An ARRAY row must name its element, because the registry check compares that string. Enum rows
// give the full count and, here, each enumerator with its value, so adding one in the header fails
// the count even before it is listed. Collider's text is gameLayer 2, the unit scale and physShape
// 0. The two singletons leave members empty, which demands that they reflect none; it does not
// skip the check.
const std::vector<Row> kAnimationPhysicsRows = {
    {.name = "Animation *", .kind = POINTER},
    {.name = "Animation", .kind = STRUCT, .members = {{"currentJointPoseFrame", false}}, .defaultText = ""},
    {.name = "vector<Animation>", .kind = ARRAY, .element = "Animation"},
    {.name = "AnimationComponent *", .kind = POINTER},
    {.name = "AnimationComponent",
     .kind = COMPONENT,
     .members = {{"currentAnimation", false},
                 {"previousAnimation", false},
                 {"currentTime", false},
                 {"previousTime", false},
                 {"blendFactor", false},
                 {"animationSpeed", false},
                 {"blendSpeed", false},
                 {"playOnlyOnce", false},
                 {"restartCurrentAnimation", false},
                 {"animationFullyPlayed", false}},
     .defaultText = ""},
    {.name = "Body *", .kind = POINTER},
    {.name = "Body",
     .kind = COMPONENT,
     .members = {{"isStatic", true}, {"gravityFactor", true}},
     .defaultText = "0,10.000000"},
    {.name = "ColliderShape",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 3,
     .enumerators = {{"e_sphere", 0}, {"e_box", 1}, {"e_cylinder", 2}}},
    {.name = "CollisionLayer",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 9,
     .enumerators = {{"e_playerLayer", 0},
                     {"e_playerBulletLayer", 1},
                     {"e_worldLayer", 2},
                     {"e_enemyLayer", 3},
                     {"e_enemyBulletLayer", 4},
                     {"e_triggerLayer", 5},
                     {"e_enemy_nonCollideLayer", 6},
                     {"e_worldColliderLayer", 7},
                     {"e_enemyGhostLayer", 8}}},
    {.name = "Collider *", .kind = POINTER},
    {.name = "Collider",
     .kind = COMPONENT,
     .members = {{"collisionMask", false},
                 {"collisionLayer", false},
                 {"entityID", false},
                 {"gameLayer", true},
                 {"scale", true},
                 {"physShape", true}},
     .defaultText = "2," + kOne3 + ",0"},
    {.name = "PhysicsMaterial",
     .kind = ENUM,
     .enumSize = 1,
     .enumCount = 6,
     .enumerators =
         {{"e_flesh", 0}, {"e_aluminum", 1}, {"e_stone", 2}, {"e_steel", 3}, {"e_rubber", 4}, {"e_cork", 5}}},
    {.name = "FtEntity *", .kind = POINTER},
    {.name = "FtEntity", .kind = COMPONENT, .members = {{"physMaterial", true}}, .defaultText = "0"},
    {.name = "SelectedEntity *", .kind = POINTER},
    {.name = "SelectedEntity", .kind = COMPONENT, .singleton = true, .defaultText = ""},
    {.name = "EditorWindows *", .kind = POINTER},
    {.name = "EditorWindows", .kind = COMPONENT, .singleton = true, .defaultText = ""},
};

// Joins the groups in load order. The checks pair golden and table rows by index, so a row put in
// the wrong group fails just like a missing one. The groups give 10, 12 and 18 rows, 40 in all.
std::vector<Row> AllRows()
{
    std::vector<Row> rows = kAgentRows;
    for (const std::vector<Row>* group : {&kRenderingRows, &kAnimationPhysicsRows})
        rows.insert(rows.end(), group->begin(), group->end());
    return rows;
}

// Expands the registration lists of the headers into rows, in the same sequence as AllRows. A
// component added to this catalogue needs its list here and its rows there, at matching places;
// otherwise the size check stops both tests before a single row is compared.
std::vector<TableRow> AllTables()
{
    return PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_AICOMPONENT) + PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_AILINK) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_TRANSFORM) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_BLACKBOARDS) + PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_RENDER) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_LIGHT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_PARTICLECOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_EFFECT) + PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_DECAL) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_ANIMATIONCOMPONENT) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_BODY) + PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_COLLIDER) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_FTENTITY) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_SELECTEDENTITY) +
           PT_GOLDEN_TABLE_ROWS(PT_REGISTRATION_EDITORWINDOWS);
}

// Needs no loaded registry, so it can find a mismatch between headers and golden rows on its own.
// Default texts are not compared here, since making them takes a registered type.
TEST(CatalogueGoldenScene, TablesMatch)
{
    ExpectTablesMatch(AllRows(), AllTables());
}

// Whether to skip is decided by the first row alone, "AIComponent *". Once that name is
// registered, the other rows must be registered too, or the test fails.
TEST(CatalogueGoldenScene, RegistryMatches)
{
    ExpectRegistryMatches(AllRows(), AllTables());
}
/// The registered struct type of T; skips the test while the registration unit does not hold it.
#define PT_REQUIRE_STRUCT(T)                                                                                 \
    if (!meta::IsRegisteredName(#T))                                                                         \
        GTEST_SKIP() << #T " is not registered yet";                                                         \
    const meta::StructType* type = meta::Cast<meta::StructType>(meta::Instance::Get<T>());                   \
    ASSERT_NE(type, nullptr)

// Sends real component values through text files and back, to show which members survive. Tests
// that need a struct type begin with PT_REQUIRE_STRUCT, which declares the local variable type
// that they go on to use.
class CatalogueSceneExamples : public Testing::CheckedTest
{
protected:
    /// Writes one block holding only the given keys and opens it for reading.
    int ReadBlock(const std::string& block, const std::string& entries)
    {
        // For Transform with one pos entry the file reads "[Transform]", "type = Transform", "pos
        // = 1.5,0,-2.25", one per line. The entries are appended as they are, so they bring their
        // own line ends.
        m_dir.Write("design.txt", "[" + block + "]\ntype = " + block + "\n" + entries);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns int.
        EXPECT_TRUE(m_in.OpenFile("design.txt"));
        EXPECT_TRUE(m_in.GetParseErrors().empty());
        return m_in.GetBlockId(block, false);
    }

    // Declared before the serializer, so the directory is there first and goes last.
    Testing::ScratchDir m_dir;
    TextSerializer m_in;
};

TEST_F(CatalogueSceneExamples, ATransformReadWithoutRotationKeepsTheHalfTurn)
{
    PT_REQUIRE_STRUCT(Transform);
    Transform read;
    // ReadBlock runs while the arguments are evaluated, so the file is open before any member is
    // read. Only pos has a key; rotation and scale keep what the constructor gave them. The
    // position values are exact in binary, which lets the next line compare floats with ==.
    type->DeserializeAllMembers(&read, m_in, ReadBlock("Transform", "pos = 1.5,0,-2.25\n"));
    EXPECT_EQ(read.pos, glm::vec3(1.5f, 0.0f, -2.25f));
    EXPECT_EQ(type->ConvertToString(&read),
              "{1.500000,0.000000,-2.250000},{0.000000,0.000000,1.000000,0.000000}," + kOne3);
}

TEST_F(CatalogueSceneExamples, ARenderReadFromFilesHoldsTheUnsavedDefaults)
{
    PT_REQUIRE_STRUCT(Render);
    Render written;
    written.prototype = {"knight", "skinned", "steel"};
    written.TextureScale = {2.0f, 0.5f};
    written.ShadowPass = false;
    // The unsaved members are set to the opposite of their defaults. If one of them did reach the
    // file, the object read back would show it.
    written.outlinedDirtyFlag = true;
    written.RenderPassDirtyFlag = true;
    written.ShadowPassDirtyFlag = true;
    written.visibleByCamera = false;

    TextSerializer out;
    ASSERT_TRUE(out.CreateFileA("render.txt"));
    type->SerializeAllMembers(&written, out, out.GetBlockId("Render", true));
    ASSERT_TRUE(out.SaveFile());
    ASSERT_TRUE(m_in.OpenFile("render.txt"));

    Render read;
    type->DeserializeAllMembers(&read, m_in, m_in.GetBlockId("Render", false));
    // Compare finds the two equal although their dirty flags and visibleByCamera differ, so it
    // looks at saved members only. The unsaved ones therefore need the separate checks below.
    EXPECT_TRUE(type->Compare(&written, &read));
    EXPECT_EQ(read.prototype.modelName, "knight");
    EXPECT_EQ(read.prototype.materialName, "steel");
    EXPECT_EQ(read.TextureScale, glm::vec2(2.0f, 0.5f));
    EXPECT_FALSE(read.ShadowPass);
    EXPECT_FALSE(read.outlinedDirtyFlag || read.RenderPassDirtyFlag || read.ShadowPassDirtyFlag);
    EXPECT_TRUE(read.visibleByCamera);
}

// With no saved members there is nothing to write or to compare, so two blackboards that differ in
// time and status still count as equal. After Assign, a still holds BH_INVALID and 0, not the
// BH_RUNNING and 0.5 of b.
TEST_F(CatalogueSceneExamples, BlackboardsHaveNoTextAndNeverDiffer)
{
    PT_REQUIRE_STRUCT(LuaBlackboard);
    LuaBlackboard a;
    LuaBlackboard b;
    b.deltaTime = 0.5f;
    b.status = BT::BH_RUNNING;
    EXPECT_EQ(type->ConvertToString(&b), "");
    EXPECT_TRUE(type->Compare(&a, &b));
    type->Assign(&b, &a);
    EXPECT_EQ(a.status, BT::BH_INVALID);
    EXPECT_EQ(a.deltaTime, 0.0f);
}

TEST_F(CatalogueSceneExamples, AnimationStatesTravelAsEmptyParts)
{
    // Written out because PT_REQUIRE_STRUCT does not fit: it would look up the spelling of its C++
    // argument, not the registered name, and cast the result to a struct type, while this one is
    // an array.
    if (!meta::IsRegisteredName("vector<Animation>"))
        GTEST_SKIP() << "vector<Animation> is not registered yet";
    const meta::Type* type = meta::Instance::Get<std::vector<Animation>>();
    ASSERT_NE(type, nullptr);

    std::vector<Animation> states(3);
    // Joint data in one state only, to show below that it is dropped on the way while the number
    // of states is kept.
    states[0].currentJointPoseFrame = {1, 2};
    const std::string text = type->ConvertToString(&states);

    // Read back into an empty list: one zeroed state per part.
    std::vector<Animation> read;
    type->ConvertFromString(&read, text);
    // The loop below would pass on an empty list, so the size has to be settled first.
    ASSERT_EQ(read.size(), 3u);
    for (const Animation& state : read)
    {
        EXPECT_TRUE(state.currentJointPoseFrame.empty());
        // animationData is not among the reflected members in the Animation row, so null here
        // comes from constructing the new state, not from the text.
        EXPECT_EQ(state.animationData, nullptr);
    }
    // Equal although states[0] has joint data and read[0] has none: the elements save no members,
    // so the lists match by their length of three.
    EXPECT_TRUE(type->Compare(&states, &read));
}
} // namespace
