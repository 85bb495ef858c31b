// The boss leaves' moves carried out by the real routines, frame by frame in the scheduler's
// order: the duck's jump and the fall ordered in the frame in which the jump ends, the frog's
// hands slamming and rising through their bodies at twice their speeds, and an eye turning after
// its player and to a random look.

#include "Game/RotatorRoutine.h"
#include "Tests/Game/FakeBody.h"
#include "Tests/Support/GameFixture.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace
{
using Testing::Prototype;

const char* const kTrees =
    "function Create()\n"
    "  BeginBT('Leap') AddCompositeNode('Sequence')\n"
    "    AddLeafNode('DuckBossStage3Jump') AddLeafNode('DuckBossStage3WaitForGround')\n"
    "    AddLeafNode('DuckBossStage3Fall') AddLeafNode('DuckBossStage3WaitForGround')\n"
    "    AddWaitNode(100) EndNode() EndBT()\n"
    "  BeginBT('Slam') AddCompositeNode('Sequence')\n"
    "    AddLeafNode('FrogBossHandSlam') AddLeafNode('FrogBossHandRise')\n"
    "    AddWaitNode(100) EndNode() EndBT()\n"
    "  BeginBT('Watch') AddCompositeNode('Sequence')\n"
    "    AddLeafNode('SetRotateTargetLeft') AddWaitNode(100) EndNode() EndBT()\n"
    "  BeginBT('Look') AddCompositeNode('Sequence')\n"
    "    AddLeafNode('EyeRandomLook') AddWaitNode(100) EndNode() EndBT()\n"
    "end\n";

std::string Design()
{
    const std::vector<std::string> player = {"Transform", "Render", "PlayerController",
                                             "CharacterController"};
    return Prototype("PLAYER_KNIGHT", player) + Prototype("PLAYER_ARCHER", player) +
           Prototype("PLAYER_NINJA", player) +
           Prototype("DUCK", {"Transform", "TranslatorComponent", "BossComponent"},
                     {{"Transform", "pos = 0,0,1"}, {"BossComponent", "behaviorTreeName = Leap"}}) +
           Prototype(
               "HAND",
               {"Transform", "Body", "Collider", "TranslatorComponent", "AudioComponent", "BossComponent"},
               {{"Transform", "pos = 0,0,20"},
                {"TranslatorComponent", "usePhysics = 1"},
                {"BossComponent", "behaviorTreeName = Slam"}}) +
           Prototype("FROG_BOSS_HAND_SLAM_COLLIDER", {"Transform"}) +
           Prototype("EYE", {"Transform", "RotatorComponent", "BossComponent"},
                     {{"BossComponent", "behaviorTreeName = Watch"}}) +
           Prototype("LOOKER", {"Transform", "RotatorComponent", "BossComponent"},
                     {{"BossComponent", "behaviorTreeName = Look"}}) +
           Prototype("TARGET", {"Transform"});
}

class BossMoverTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_libraries = {"Game"};
        m_dir.Write("Scripts/BehaviorTrees/trees.lua", kTrees);
        m_dir.Write("Scripts/LuaScriptRoutineInit.lua", "");
        StartGame(Design());
    }

    /// A clone with a fake body when it has a Body, announced at the end of a frame of no time.
    Entity* Spawn(const char* prototype)
    {
        Entity* entity = D().CloneEntity(prototype);
        if (Body* body = entity->GetComponent<Body>())
            body->physicsBody = &m_bodies.emplace_back();
        Frame(0.0f);
        return entity;
    }
    static glm::vec3& Position(Entity* entity) { return entity->GetComponent<Transform>()->pos; }

    std::deque<Testing::FakeBody> m_bodies;
};

TEST_F(BossMoverTest, TheDuckFallsInTheFramesAfterItsJumpEnds)
{
    // The tree jumps in the frame it starts; the translator takes the move from the next frame on
    Entity* duck = Spawn("DUCK");
    const TranslatorComponent& translator = *duck->GetComponent<TranslatorComponent>();
    float peak = 0.0f;
    int frame = 0;
    for (; frame < 200 && !(translator.mode == tm_PositionDuration && translator.duration == 0.2f); ++frame)
    {
        Frame(1.0f / 60.0f);
        peak = std::max(peak, Position(duck).z);
    }
    ASSERT_LT(frame, 200) << "the fall never started";
    EXPECT_NEAR(peak, 6.0f, 0.1f);
    EXPECT_NEAR(frame / 60.0f, 1.0f, 0.05f);

    // The fall starts at once and brings it back down in 0.2 s
    for (int i = 0; i < 20; ++i)
        Frame(1.0f / 60.0f);
    EXPECT_EQ(translator.mode, tm_None);
    EXPECT_NEAR(Position(duck).z, 1.0f, 0.1f);
}

TEST_F(BossMoverTest, AHandSlamsAt120AndRisesAt40ThroughItsBody)
{
    Entity* hand = Spawn("HAND");
    Testing::FakeBody& body = m_bodies.back();
    Frame(1.0f / 60.0f);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(body.velocity, glm::vec3(0, 0, -120));

    // On the ground it lands, and the rise goes straight up
    Collider& collider = *hand->GetComponent<Collider>();
    collider.entityID = hand->GetId();
    unsigned ground = 999;
    FtCollisionRecord contact;
    contact.userDataA = &ground;
    contact.userDataB = &collider.entityID;
    contact.contactNormal = {0, 0, 1};
    collider.contacts = {contact};
    Frame(1.0f / 60.0f);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(hand->GetComponent<TranslatorComponent>()->mode, tm_PositionSpeed);
    EXPECT_EQ(body.velocity, glm::vec3(0, 0, 40));
}

TEST_F(BossMoverTest, AnEyeTurnsAfterItsPlayerAndToARandomLook)
{
    // A player straight along +y, 10 away: a yaw of 90 degrees
    Entity* player = Spawn("TARGET");
    Position(player) = {0, 10, 0};
    PlayerData& slot = Singleton<PlayerDataComponent>()->m_playerDataArray[0];
    slot.joined = true;
    slot.m_playerID = player->GetId();
    TaggedValues& tags = Singleton<GlobalBlackboardComponent>()->taggedValues;
    tags["LeftHandAlive"] = 1;
    tags["StageStatus"] = 1;
    Entity* eye = Spawn("EYE");
    for (int i = 0; i < 120; ++i)
        Frame(1.0f / 60.0f);
    const RotatorComponent& rotator = *eye->GetComponent<RotatorComponent>();
    EXPECT_EQ(rotator.mode, rm_LookEntityDuration);
    EXPECT_NEAR(rotator.prevAngles.z, 90.0f, 0.5f);
    EXPECT_EQ(tags["LeftEyeTarget"], static_cast<int>(player->GetId()));

    // A random look is a turn of 0.2 s to the drawn angles, which then ends; the frame in which its
    // timer runs out still turns, so it may go one frame's step beyond
    Entity* looker = Spawn("LOOKER");
    Frame(1.0f / 60.0f);
    const RotatorComponent& look = *looker->GetComponent<RotatorComponent>();
    const glm::vec3 goal = RotatorRoutine::Wrap(look.rotation);
    for (int i = 0; i < 20; ++i)
        Frame(1.0f / 60.0f);
    EXPECT_EQ(look.mode, rm_None);
    const glm::vec3 turned = RotatorRoutine::Wrap(look.prevAngles);
    const glm::vec3 step = glm::abs(look.angularVelocity) / 60.0f + 0.01f;
    EXPECT_NEAR(turned.y, goal.y, step.y);
    EXPECT_NEAR(turned.z, goal.z, step.z);
    EXPECT_GT(glm::length(look.angularVelocity), 0.0f);
}
} // namespace
