// The bosses' shipped trees in the headless fixture level, with the gameplay routines, the game
// world's physics and the AI library, and the first player's knight: the frog boss's left side
// going through its tags' cycle while the eyes never hold the same player, the frog without the
// tags of its level, and each of the duck's three stages and the frog boss running 3,000 frames.
// The test plays the level script: it sets the tags the level would set.

#include "Tests/Game/Trees/TreeLevelTest.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
class BossLevelTest : public Testing::TreeLevelTest
{
protected:
    /// Under the fixture's floor, a wider and deeper one, with its top at the same height: the
    /// hands roam beyond the arena, and the bosses land hard.
    void SetUp() override
    {
        TreeLevelTest::SetUp();
        Place("BOSS_FLOOR", {0, 0, -11});
    }

    TaggedValues& Tags() { return Singleton<GlobalBlackboardComponent>()->taggedValues; }
    /// A tag's value, 0 for one that does not exist; read without creating it.
    int Tag(const std::string& name)
    {
        const auto found = Tags().find(name);
        return found == Tags().end() ? 0 : found->second;
    }

    /// The frog boss over the arena: the eyes first, the left one before the right, then the hands
    /// at their places. With the level's script, the markers of those places are named and the
    /// hands are alive in stage 1; without it, no tag is set.
    void PlaceFrog(bool levelScript = true)
    {
        Place("FROG_BOSS_LEFT_EYE", {-20, -15, 15});
        Place("FROG_BOSS_RIGHT_EYE", {-20, 15, 15});
        Place("FROG_BOSS_LEFT_HAND", {-28, -35, 37.5f});
        Place("FROG_BOSS_RIGHT_HAND", {-28, 35, 37.5f});
        if (!levelScript)
            return;
        Tags()["LeftHandPos"] = static_cast<int>(Place("FROG_BOSS_HAND_PLACE", {-28, -35, 37.5f})->GetId());
        Tags()["RightHandPos"] = static_cast<int>(Place("FROG_BOSS_HAND_PLACE", {-28, 35, 37.5f})->GetId());
        Tags()["LeftHandAlive"] = 1;
        Tags()["RightHandAlive"] = 1;
        Tags()["StageStatus"] = 1;
    }

    /// The ids of the prototype's clones that the frame made, oldest first.
    std::vector<unsigned> NewClones(const char* prototype)
    {
        std::vector<unsigned> fresh;
        for (Entity* entity : Live(prototype))
            if (m_seen.insert(entity->GetId()).second)
                fresh.push_back(entity->GetId());
        return fresh;
    }

    std::set<unsigned> m_seen;
};

/// The values a tag took, each change once, in order.
struct History
{
    std::vector<int> values;
    void See(int value)
    {
        if (values.empty() || values.back() != value)
            values.push_back(value);
    }
};

TEST_F(BossLevelTest, TheFrogsLeftSideGoesThroughItsCycleAndTheEyesNeverShareAPlayer)
{
    ASSERT_LT(Position(m_knight).x, 20.0f);
    PlaceFrog();
    const int knight = static_cast<int>(m_knight->GetId());

    // From the left eye's choice of the knight to the hand's return home
    History hand, eye, target;
    bool started = false;
    for (int frame = 0; frame < 1200 && !(started && hand.values.back() == 4); ++frame)
    {
        Frame();
        started = started || Tag("LeftEyeTarget") == knight;
        if (started)
        {
            hand.See(Tag("LeftHandStatus"));
            eye.See(Tag("LeftEyeStatus"));
            target.See(Tag("LeftEyeTarget"));
        }
        ASSERT_FALSE(Tag("LeftEyeTarget") != 0 && Tag("LeftEyeTarget") == Tag("RightEyeTarget")) << frame;
    }
    ASSERT_TRUE(started) << "the left eye never chose the knight";
    EXPECT_EQ(hand.values, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(
        std::vector<int>(eye.values.begin(), eye.values.begin() + std::min<size_t>(2, eye.values.size())),
        (std::vector<int>{1, 2}));
    EXPECT_EQ(target.values, (std::vector<int>{knight, 0}));
}

TEST_F(BossLevelTest, TheFrogRuns3000Frames)
{
    PlaceFrog();
    size_t slams = 0;
    for (int frame = 0; frame < 3000; ++frame)
    {
        Frame();
        ASSERT_FALSE(Tag("LeftEyeTarget") != 0 && Tag("LeftEyeTarget") == Tag("RightEyeTarget")) << frame;
        slams += NewClones("FROG_BOSS_HAND_SLAM_COLLIDER").size();
    }
    EXPECT_GE(slams, 2u);
}

TEST_F(BossLevelTest, WithoutItsLevelScriptTheFrogOnlyLooksAboutAndRoams)
{
    PlaceFrog(false);
    Entity* hand = Live("FROG_BOSS_LEFT_HAND")[0];
    const glm::vec3 home = Position(hand);
    const int health = Health(m_knight);
    size_t slams = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        Frame();
        slams += NewClones("FROG_BOSS_HAND_SLAM_COLLIDER").size();
    }

    // The eyes read the hands' tags, find them dead, tell the hands to stay and fail each time
    EXPECT_EQ(slams, 0u);
    for (const char* side : {"Left", "Right"})
    {
        SCOPED_TRACE(side);
        const std::string name(side);
        EXPECT_EQ(Tags().count(name + "HandAlive"), 1u);
        EXPECT_EQ(Tag(name + "HandAlive"), 0);
        EXPECT_EQ(Tag(name + "EyeStatus"), 4);
        EXPECT_EQ(Tag(name + "EyeTarget"), 0);
    }
    EXPECT_EQ(Tags().count("StageStatus"), 0u);
    EXPECT_NE(Position(hand), home);
    ASSERT_NE(D().LookUpEntity(m_knight->GetId()), nullptr);
    EXPECT_EQ(Health(m_knight), health);
}

TEST_F(BossLevelTest, EachOfTheDucksStagesRuns3000Frames)
{
    for (const char* stage : {"DUCK_BOSS_STAGE1", "DUCK_BOSS_STAGE2"})
    {
        SCOPED_TRACE(stage);
        Entity* duck = Place(stage, Position(m_knight) + glm::vec3(0, -12, 0));
        std::map<std::string, int> spawned;
        for (int frame = 0; frame < 3000; ++frame)
        {
            Frame();
            for (const char* prototype :
                 {"DUCK_BOSS_SPLASH_COLLIDER", "DUCK_BOSS_STAGE2_SLAM_COLLIDER", "DUCK_BOSS_STAGE2_WAVE"})
                spawned[prototype] += static_cast<int>(NewClones(prototype).size());
        }
        if (std::string(stage) == "DUCK_BOSS_STAGE1")
            EXPECT_GT(spawned["DUCK_BOSS_SPLASH_COLLIDER"], 0);
        else
        {
            EXPECT_GT(spawned["DUCK_BOSS_STAGE2_SLAM_COLLIDER"], 0);
            EXPECT_EQ(spawned["DUCK_BOSS_STAGE2_WAVE"], 8 * spawned["DUCK_BOSS_STAGE2_SLAM_COLLIDER"]);
        }
        Singleton<DestroyEntity>()->entityIds.push_back(duck->GetId());
        Frame();
    }
}

TEST_F(BossLevelTest, TheDucksThirdStageSendsItsSweepsAndFans)
{
    Place("DUCK_BOSS_STAGE3", Position(m_knight) + glm::vec3(0, -12, 0));

    // Waves come in bursts: a sweep's, then a fan's
    std::map<std::string, std::vector<int>> bursts;
    std::map<std::string, int> lastSpawn;
    for (int frame = 0; frame < 3000; ++frame)
    {
        Frame();
        for (const char* prototype : {"DUCK_BOSS_STAGE2_WAVE", "DUCK_BOSS_STAGE3_WAVE"})
        {
            const size_t fresh = NewClones(prototype).size();
            if (fresh == 0)
                continue;
            std::vector<int>& counts = bursts[prototype];
            if (counts.empty() || frame - lastSpawn[prototype] > 10)
                counts.push_back(0);
            counts.back() += static_cast<int>(fresh);
            lastSpawn[prototype] = frame;
        }
    }

    // Every sweep but one cut off by the end has 17 waves; the fans alternate 5 and 4
    std::vector<int>& sweeps = bursts["DUCK_BOSS_STAGE2_WAVE"];
    std::vector<int>& fans = bursts["DUCK_BOSS_STAGE3_WAVE"];
    ASSERT_GE(sweeps.size(), 4u);
    ASSERT_GE(fans.size(), 4u);
    for (size_t i = 0; i + 1 < sweeps.size(); ++i)
        EXPECT_EQ(sweeps[i], 17) << "sweep " << i;
    for (size_t i = 0; i + 1 < fans.size(); i += 2)
        EXPECT_EQ(fans[i] + fans[i + 1], 9) << "fans " << i;
    EXPECT_EQ(fans[0], 5);
}
} // namespace
