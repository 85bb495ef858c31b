// The frog boss's leaves: the eyes choosing players, stopping and waiting on the tags of the global
// blackboard; the hands following, slamming, rising and going home; each for both sides, whose
// tags the twins swap; and what they do without a part, a prototype or a tagged entity.

#include "Tests/Core/LeafTestSupport.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
using Testing::LeafAgent;

/// The names of one side's leaves and tags.
struct Side
{
    // The side's own name starts its tags and is also part of its leaf names: "Left" gives the tag
    // "LeftHandStatus" and the leaf "SetRotateTargetLeft".
    std::string name;
    std::string other;

    std::string Tag(const char* what) const { return name + what; }
    std::string OtherTag(const char* what) const { return other + what; }
};
// Running both rows catches a leaf that reads or writes its twin's tags, because own and other are
// exchanged in the second row.
const Side kSides[] = {{"Left", "Right"}, {"Right", "Left"}};

class FrogBossLeaves : public Testing::LeafTest
{
protected:
    void SetUp() override
    {
        LeafTest::SetUp();
        // The base set-up runs first, then the map inside the global blackboard is kept by
        // address, so tests and leaves work on the same tags.
        m_tags = &Singleton<GlobalBlackboardComponent>()->taggedValues;
    }

    LeafAgent& Eye() { return BossAgent("FROG_EYE"); }
    LeafAgent& Hand() { return BossAgent("FROG_HAND"); }
    static TranslatorComponent& Translator(const LeafAgent& agent)
    {
        return Part<TranslatorComponent>(agent.blackboard.owner);
    }
    static RotatorComponent& Rotator(const LeafAgent& agent)
    {
        return Part<RotatorComponent>(agent.blackboard.owner);
    }

    /// A player in the slot, joined, standing at pos.
    Entity* Player(unsigned slot, const glm::vec3& pos, bool joined = true)
    {
        Entity* player = Clone("PLAYER");
        Part<Transform>(player).pos = pos;
        PlayerData& data = Singleton<PlayerDataComponent>()->m_playerDataArray.at(slot);
        data.joined = joined;
        data.m_playerID = player->GetId();
        return player;
    }
    /// The tags that exist, by name.
    std::set<std::string> TagNames() const
    {
        std::set<std::string> names;
        for (const auto& [name, value] : *m_tags)
            names.insert(name);
        return names;
    }
    // Indexing creates a missing tag with the value 0. Where a test must show that a tag does not
    // exist, it uses count or TagNames instead.
    int Tag(const std::string& name) { return (*m_tags)[name]; }
    void SetTag(const std::string& name, int value) { (*m_tags)[name] = value; }

    TaggedValues* m_tags = nullptr;
};

TEST_F(FrogBossLeaves, AnEyeChoosesTheNearestFreePlayerInsideTheArena)
{
    // The eye stands at (-4, 0); near is 4 away in the ground plane, far 30
    struct Case
    {
        const char* what;
        /// Changes to the scene of two joined players and a live hand in stage 1.
        std::function<void(const Side&, Entity* near, Entity* far)> change;
        /// 0 none, 1 near, 2 far.
        int chosen;
        /// Whether the stage and the other eye's target were read, and so exist.
        bool stageRead;
        // These flags work because reading a tag creates it. They record how far the leaf got
        // before it decided, so they fix the order of its checks as well as its result.
        bool otherRead;
    };
    const auto none = [](const Side&, Entity*, Entity*) {};
    // The returned function captures the position by value, since it is called long after this
    // call's parameter has gone.
    const auto move = [](glm::vec3 to)
    { return [to](const Side&, Entity* near, Entity*) { Part<Transform>(near).pos = to; }; };
    // At x = 20 near is 24 away and at z = 5 still 4 away in the ground plane, both closer than
    // far's 30, so there the arena's limits rule it out and not the distance. A player exactly on
    // those limits counts as outside for an eye.
    const Case cases[] = {
        {"both there", none, 1, true, true},
        {"near unjoined",
         [this](const Side&, Entity*, Entity*)
         { Singleton<PlayerDataComponent>()->m_playerDataArray[0].joined = false; },
         2, true, true},
        {"near is the other eye's",
         [this](const Side& side, Entity* near, Entity*)
         { SetTag(side.OtherTag("EyeTarget"), static_cast<int>(near->GetId())); },
         2, true, true},
        {"near at x = 20", move({20, 0, 0}), 2, true, true},
        {"near at y = -35", move({0, -35, 0}), 2, true, true},
        {"near at z = 5", move({0, 0, 5}), 2, true, true},
        {"near dead", [this](const Side&, Entity* near, Entity*) { D().MarkEntityDestroy(near); }, 2, true,
         true},
        {"a tie goes to the first slot",
         [](const Side&, Entity*, Entity* far) {
             // (-4, -4) is 4 away from the eye, the same as near at the origin. A later slot must
             // be strictly closer to win.
             Part<Transform>(far).pos = {-4, -4, 0};
         },
         1, true, true},
        {"nobody inside",
         [this](const Side&, Entity* near, Entity* far)
         {
             // Near is dead and far stands on the limit x = -28, which is outside for an eye, so
             // no candidate remains.
             D().MarkEntityDestroy(near);
             Part<Transform>(far).pos.x = -28;
         },
         0, true, true},
        {"hand alive 2 and no stage yet",
         [this](const Side& side, Entity*, Entity*)
         {
             // The hand must be exactly 1 here, so 2 is refused. That check comes before the stage
             // is read, so the erased StageStatus must not reappear.
             SetTag(side.Tag("HandAlive"), 2);
             m_tags->erase("StageStatus");
         },
         0, false, false},
        {"stage 2", [this](const Side&, Entity*, Entity*) { SetTag("StageStatus", 2); }, 0, true, false},
    };
    for (const Side& side : kSides)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << side.name << ": " << c.what);
            m_tags->clear();
            LeafAgent& eye = Eye();
            Entity* near = Player(0, {0, 0, 0});
            Entity* far = Player(1, {-4, 30, 0});
            SetTag(side.Tag("HandAlive"), 1);
            SetTag("StageStatus", 1);
            c.change(side, near, far);
            // Taken after the change, because a case may add or erase tags itself. What appears
            // later is then the work of the leaf.
            const std::set<std::string> before = TagNames();

            // Zero stands for nobody and is also what the target tag must hold after a failure.
            const unsigned chosen = c.chosen == 1 ? near->GetId() : c.chosen == 2 ? far->GetId() : 0u;
            ASSERT_EQ(eye.Run("SetRotateTarget" + side.name), chosen ? BT::BH_SUCCESS : BT::BH_FAILURE);
            EXPECT_EQ(Tag(side.Tag("EyeTarget")), static_cast<int>(chosen));
            // Success writes 1 to both status tags and failure writes 4. The hand's status is
            // written by the eye here, which is how the hand's side learns of the result.
            EXPECT_EQ(Tag(side.Tag("EyeStatus")), chosen ? 1 : 4);
            EXPECT_EQ(Tag(side.Tag("HandStatus")), chosen ? 1 : 4);

            // What was read is created; the other side's status is never touched
            std::set<std::string> created = before;
            created.insert({side.Tag("EyeTarget"), side.Tag("EyeStatus"), side.Tag("HandStatus")});
            if (c.stageRead)
                created.insert("StageStatus");
            if (c.otherRead)
                created.insert(side.OtherTag("EyeTarget"));
            // The tag reads above can only create the three names already in the expected set, so
            // they do not disturb this comparison.
            EXPECT_EQ(TagNames(), created);

            const RotatorComponent& rotator = Rotator(eye);
            EXPECT_EQ(rotator.mode, chosen ? rm_LookEntityDuration : rm_None);
            if (chosen)
            {
                EXPECT_EQ(rotator.duration, 0.2f);
                EXPECT_EQ(rotator.target, chosen);
            }
            // Emptying all slots keeps the players of this case out of the next. Their entities
            // may still exist, but no slot names them any more.
            Singleton<PlayerDataComponent>()->m_playerDataArray.assign(MAX_PLAYERS, PlayerData());
        }
    }
}

// Stopping looks at the status first: 2 succeeds even with a dead hand, then status 4 or alive 0
// fails, and the rest keeps running. Waiting succeeds on status 3 whatever the alive tag says,
// then fails on alive 0, and otherwise runs. So status 3 with alive 0 ends the wait well but fails
// the stop.
TEST_F(FrogBossLeaves, AnEyeStopsWhenItsHandSlamsAndWaitsForTheAttackToEnd)
{
    // By the hand's status and alive tags: what StopRotateTarget and WaitFor...Hand give
    struct Case
    {
        int status;
        int alive;
        BT::Status stop;
        BT::Status wait;
    } cases[] = {{2, 0, BT::BH_SUCCESS, BT::BH_FAILURE}, {1, 1, BT::BH_RUNNING, BT::BH_RUNNING},
                 {1, 7, BT::BH_RUNNING, BT::BH_RUNNING}, {4, 1, BT::BH_FAILURE, BT::BH_RUNNING},
                 {1, 0, BT::BH_FAILURE, BT::BH_FAILURE}, {3, 0, BT::BH_FAILURE, BT::BH_SUCCESS},
                 {3, 1, BT::BH_RUNNING, BT::BH_SUCCESS}};
    for (const Side& side : kSides)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << side.name << ": status " << c.status << ", alive " << c.alive);
            m_tags->clear();
            SetTag(side.Tag("HandStatus"), c.status);
            SetTag(side.Tag("HandAlive"), c.alive);
            SetTag(side.Tag("EyeTarget"), 99);
            SetTag(side.Tag("EyeStatus"), 1);
            LeafAgent& eye = Eye();
            Rotator(eye).mode = rm_LookEntityDuration;
            Rotator(eye).target = 99;

            // The wait runs first because it only reads. The stop changes the eye's tags and
            // rotator, which are then checked against the values set above.
            EXPECT_EQ(eye.Run("WaitFor" + side.name + "Hand"), c.wait);
            ASSERT_EQ(eye.Run("StopRotateTarget" + side.name), c.stop);
            const bool stopped = c.stop == BT::BH_SUCCESS;
            // Only success clears the rotator. A failure leaves it turning and reports through the
            // tags alone.
            EXPECT_EQ(Rotator(eye).mode, stopped ? rm_None : rm_LookEntityDuration);
            EXPECT_EQ(Rotator(eye).target, stopped ? 0u : 99u);
            EXPECT_EQ(Tag(side.Tag("EyeStatus")), stopped ? 2 : c.stop == BT::BH_FAILURE ? 4 : 1);
            // After a successful stop the target stays at 99, so the player remains claimed until
            // a Clear leaf frees it. A failure gives the player up at once.
            EXPECT_EQ(Tag(side.Tag("EyeTarget")), c.stop == BT::BH_FAILURE ? 0 : 99);
            // Still the four tags set above, so neither leaf has read or written a tag of the
            // other side.
            EXPECT_EQ(m_tags->size(), 4u);
        }
    }
}

TEST_F(FrogBossLeaves, ARandomLookDrawsYawThenPitch)
{
    LeafAgent& eye = Eye();
    // Two seeds make sure the angles follow the random draws; a leaf with fixed angles could not
    // match both.
    for (const unsigned seed : {3u, 2024u})
    {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const int r1 = std::rand();
        const int r2 = std::rand();
        // Seeding again with the same value makes the leaf draw the same two numbers. An extra
        // draw inside the leaf, or a swapped order, would give other angles.
        std::srand(seed);
        ASSERT_EQ(eye.Run("EyeRandomLook"), BT::BH_SUCCESS);
        const RotatorComponent& rotator = Rotator(eye);
        EXPECT_EQ(rotator.mode, rm_FixedRotationDuration);
        EXPECT_EQ(rotator.duration, 0.2f);
        // The first draw gives z, from -70 up to just under 70, and the second gives y, from -30
        // down to just above -45. Remainders of 500 for both would give z = 0 and y = -37.5.
        EXPECT_EQ(rotator.rotation, glm::vec3(0.0f, static_cast<float>(r2 % 1000) * -15.0f / 1000.0f - 30.0f,
                                              static_cast<float>(r1 % 1000) * 140.0f / 1000.0f - 70.0f));
    }
    EXPECT_TRUE(m_tags->empty());
}

TEST_F(FrogBossLeaves, AHandFollowsTheEyesPlayerAndTheTagsTellTheEyeWhatItDoes)
{
    for (const Side& side : kSides)
    {
        SCOPED_TRACE(side.name);
        m_tags->clear();
        LeafAgent& hand = Hand();
        Entity* player = Player(0, {0, 0, 0});

        // Only a chosen, live player is followed
        SetTag(side.Tag("EyeStatus"), 2);
        EXPECT_EQ(hand.Run("Set" + side.name + "HandTarget"), BT::BH_FAILURE);
        EXPECT_EQ(m_tags->count(side.Tag("EyeTarget")), 0u);
        SetTag(side.Tag("EyeStatus"), 1);
        // With the status right, the failure now comes from an id that belongs to no live entity.
        // The translator must stay idle.
        SetTag(side.Tag("EyeTarget"), 12345);
        EXPECT_EQ(hand.Run("Set" + side.name + "HandTarget"), BT::BH_FAILURE);
        EXPECT_EQ(Translator(hand).mode, tm_None);

        SetTag(side.Tag("EyeTarget"), static_cast<int>(player->GetId()));
        // Set to false beforehand, so that finding true afterwards proves the leaf switched it on.
        Translator(hand).usePhysics = false;
        ASSERT_EQ(hand.Run("Set" + side.name + "HandTarget"), BT::BH_SUCCESS);
        const TranslatorComponent& translator = Translator(hand);
        EXPECT_EQ(translator.mode, tm_EntitySpeed);
        // The ones mark the axes of this movement, x and y, so the hand follows at its own height.
        // The slam sets (0, 0, 1) instead.
        EXPECT_EQ(translator.lockAxes, glm::vec3(1, 1, 0));
        EXPECT_EQ(translator.speed, 80.0f);
        EXPECT_EQ(translator.target, player->GetId());
        EXPECT_TRUE(translator.usePhysics);
        EXPECT_EQ(Tag(side.Tag("HandStatus")), 1);

        // The hand's steps, and the eye freeing its player
        EXPECT_EQ(hand.Run(side.name + "HandSlam"), BT::BH_SUCCESS);
        EXPECT_EQ(Tag(side.Tag("HandStatus")), 2);
        EXPECT_EQ(hand.Run(side.name + "HandComplete"), BT::BH_SUCCESS);
        EXPECT_EQ(Tag(side.Tag("HandStatus")), 3);
        EXPECT_EQ(hand.Run("Clear" + side.name + "Target"), BT::BH_SUCCESS);
        EXPECT_EQ(Tag(side.Tag("EyeTarget")), 0);
        // Count is used because reading through Tag would create the very names that must be
        // absent.
        for (const char* what : {"HandStatus", "EyeTarget", "EyeStatus"})
            EXPECT_EQ(m_tags->count(side.OtherTag(what)), 0u) << what;
    }
}

TEST_F(FrogBossLeaves, TrackingEndsAboveThePlayerWhenThePlayerLeavesOrByItsTimer)
{
    // The hand is at (-28, -35); the arena's bounds are still inside for a hand
    struct Case
    {
        const char* what;
        glm::vec3 player;
        float dt;
        BT::Status status;
        // Whether the leaf clears the translator. It does on reaching the player or on losing it
        // to the arena's edge; running out of time succeeds but leaves the movement in place.
        bool stops;
    } cases[] = {{"far inside", {0, 0, 0}, 0.5f, BT::BH_RUNNING, false},
                 {"at x = 20", {20, 0, 5}, 0.5f, BT::BH_RUNNING, false},
                 {"within 4 units", {-25, -32.5f, 0}, 0.5f, BT::BH_SUCCESS, true},
                 {"left the arena", {20.5f, 0, 0}, 0.5f, BT::BH_SUCCESS, true},
                 {"above the arena", {0, 0, 5.5f}, 0.5f, BT::BH_SUCCESS, true},
                 {"out of time", {0, 0, 0}, 3.5f, BT::BH_SUCCESS, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LeafAgent& hand = Hand();
        Entity* player = Player(0, c.player);
        TranslatorComponent& translator = Translator(hand);
        // The leaf only watches a movement that already runs. The test sets up by hand what the
        // SetHandTarget leaves would have started.
        translator.mode = tm_EntitySpeed;
        translator.target = player->GetId();
        ASSERT_EQ(hand.Run("TrackTargetUnderneath", c.dt), c.status);
        EXPECT_EQ(translator.mode, c.stops ? tm_None : tm_EntitySpeed);
        EXPECT_EQ(translator.target, c.stops ? 0u : player->GetId());
    }

    // The timer counts across ticks; a lost player fails
    LeafAgent& hand = Hand();
    Entity* player = Player(0, {0, 0, 0});
    Translator(hand).mode = tm_EntitySpeed;
    Translator(hand).target = player->GetId();
    ASSERT_TRUE(hand.Start("TrackTargetUnderneath"));
    // Five ticks add up to 2.5 s and are still running, while the single tick of 3.5 s above was
    // too long. The limit therefore lies between the two.
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_EQ(hand.Tick(0.5f), BT::BH_RUNNING);
    D().MarkEntityDestroy(player);
    EXPECT_EQ(hand.Tick(0.25f), BT::BH_FAILURE);
    // A lost player does not stop the hand: on failure the translator is left as it was.
    EXPECT_EQ(Translator(hand).mode, tm_EntitySpeed);
}

TEST_F(FrogBossLeaves, ASlamDropsUntilAContactBelowTheHand)
{
    // The normal points from the first entity to the second: down from the hand, up towards it
    struct Case
    {
        const char* what;
        bool handFirst;
        float normalZ;
        // Landing needs the other body to be below, which is a negative z when the hand comes
        // first and a positive z when it comes second. The slope counts too: 0.95 is steep enough,
        // 0.5 is not.
        bool lands;
    } cases[] = {{"hand first, down", true, -0.95f, true},
                 {"other first, up", false, 0.95f, true},
                 {"hand first, sideways", true, -0.5f, false},
                 {"hand first, up", true, 0.95f, false},
                 {"other first, down", false, -0.95f, false}};
    // The contact records hold the address of this id, not its value, so it must outlive the ticks
    // that read them.
    unsigned floorId = 4242;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetTag("StageStatus", 1);
        LeafAgent& hand = Hand();
        Collider& collider = Part<Collider>(hand.blackboard.owner);
        // The leaf finds out which body of a contact is the hand from the entity id behind the
        // user data, so the collider must carry the real id.
        collider.entityID = hand.blackboard.owner->GetId();
        ASSERT_TRUE(hand.Start("FrogBossHandSlam"));

        // Nothing below: it keeps falling, through its body
        EXPECT_EQ(hand.Tick(0.1f), BT::BH_RUNNING);
        const TranslatorComponent& translator = Translator(hand);
        EXPECT_EQ(translator.mode, tm_VelocityDuration);
        EXPECT_EQ(translator.velocity, glm::vec3(0, 0, -60));
        // A duration of -1 sets no time limit on the fall; what ends the slam is a contact below
        // the hand.
        EXPECT_EQ(translator.duration, -1.0f);
        EXPECT_EQ(translator.lockAxes, glm::vec3(0, 0, 1));
        EXPECT_TRUE(translator.usePhysics);

        // A contact that is no ground comes first in the list
        FtCollisionRecord side;
        side.userDataA = &collider.entityID;
        side.userDataB = &floorId;
        side.contactNormal = {1, 0, 0};
        FtCollisionRecord contact;
        contact.userDataA = c.handFirst ? &collider.entityID : &floorId;
        contact.userDataB = c.handFirst ? &floorId : &collider.entityID;
        contact.contactNormal = {0, 0, c.normalZ};
        // The sideways contact comes first, so a leaf that judged only the first entry would never
        // land. In the three cases without ground the whole list is searched and the fall goes on.
        collider.contacts = {side, contact};
        EXPECT_EQ(hand.Tick(0.1f), c.lands ? BT::BH_SUCCESS : BT::BH_RUNNING);
        EXPECT_EQ(translator.mode, c.lands ? tm_None : tm_VelocityDuration);
        // The first sound is queued once when the slam begins and not again on the second tick.
        // The hit sound follows only on landing.
        const std::vector<SFX_Event> sounds =
            c.lands ? std::vector<SFX_Event>{PLAY_BOSS_FROG_SLAM_ATTACK, PLAY_BOSS_FROG_SLAM_ATTACK_HIT}
                    : std::vector<SFX_Event>{PLAY_BOSS_FROG_SLAM_ATTACK};
        EXPECT_EQ(Part<AudioComponent>(hand.blackboard.owner).sfxQueue, sounds);
        EXPECT_EQ(ClonesOf("FROG_BOSS_HAND_SLAM_COLLIDER").size(), c.lands ? 1u : 0u);
        // Empties the creation queue, so that the clone of one round is not counted in the next.
        Singleton<CreateEntity>()->entityIds.clear();
    }
}

TEST_F(FrogBossLeaves, ALowSlamRaisesDustAndInTheThirdStageWaves)
{
    struct Case
    {
        float z;
        int stage;
        bool dust;
        // Waves need both the third stage and a low hand: at z = 3.0 even stage 3 raises none. The
        // height limit excludes 3.0 itself, as dust is also missing there.
        bool waves;
    } cases[] = {{2.5f, 3, true, true}, {2.5f, 1, true, false}, {3.0f, 3, false, false}};
    CameraShakeComponent& shake = *Singleton<CameraShakeComponent>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "z " << c.z << ", stage " << c.stage);
        SetTag("StageStatus", c.stage);
        // Starting from true shows that the landing writes false here, along with the new timer,
        // frequency and amplitude.
        shake.isShaking = true;
        LeafAgent& hand = Hand();
        Part<Transform>(hand.blackboard.owner).pos = {6, 7, c.z};
        Collider& collider = Part<Collider>(hand.blackboard.owner);
        collider.entityID = hand.blackboard.owner->GetId();
        unsigned floorId = 4242;
        FtCollisionRecord ground;
        ground.userDataA = &floorId;
        ground.userDataB = &collider.entityID;
        // The floor is the first body, so the normal towards the hand points up. With z = 1 this
        // counts as ground.
        ground.contactNormal = {0, 0, 1};
        collider.contacts = {ground};

        // Resting on the ground at the start, it lands on its first tick
        ASSERT_EQ(hand.Run("FrogBossHandSlam"), BT::BH_SUCCESS);
        EXPECT_EQ(shake.timer, 0.5f);
        EXPECT_EQ(shake.frequency, 60.0f);
        EXPECT_EQ(shake.amplitude, 0.5f);
        EXPECT_FALSE(shake.isShaking);

        const std::vector<Entity*> slam = ClonesOf("FROG_BOSS_HAND_SLAM_COLLIDER");
        ASSERT_EQ(slam.size(), 1u);
        // The damage collider sits one unit below the hand, at 1.5 for a hand at 2.5, while the
        // dust appears at the hand's own position.
        EXPECT_EQ(Part<Transform>(slam[0]).pos, glm::vec3(6, 7, c.z - 1.0f));
        const std::vector<Entity*> dust = ClonesOf("EMITTER_SLAM_DUST");
        ASSERT_EQ(dust.size(), c.dust ? 1u : 0u);
        if (c.dust)
        {
            EXPECT_EQ(Part<Transform>(dust[0]).pos, glm::vec3(6, 7, c.z));
        }

        // Four waves 10 out along the axes, at height 4, for 5 s at speed 20
        const std::vector<Entity*> waves = ClonesOf("FROG_BOSS_WAVE");
        ASSERT_EQ(waves.size(), c.waves ? 4u : 0u);
        // The order matters: the k-th clone must go the k-th way, a quarter turn further each
        // time. For k = 1 the wave starts at (6, 17, 4), moves with (0, 20) and is turned by 90
        // degrees about z.
        const glm::vec2 ways[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (size_t k = 0; k < waves.size(); ++k)
        {
            const glm::vec3 pos = Part<Transform>(waves[k]).pos;
            // The horizontal values get a small tolerance because directions found by rotation are
            // not exact in floating point. The height has no such error and is compared exactly.
            EXPECT_NEAR(pos.x, 6.0f + ways[k].x * 10.0f, 1e-5f);
            EXPECT_NEAR(pos.y, 7.0f + ways[k].y * 10.0f, 1e-5f);
            EXPECT_EQ(pos.z, 4.0f);
            const TranslatorComponent& translator = Part<TranslatorComponent>(waves[k]);
            EXPECT_EQ(translator.mode, tm_VelocityDuration);
            EXPECT_TRUE(translator.usePhysics);
            EXPECT_NEAR(translator.velocity.x, ways[k].x * 20.0f, 1e-5f);
            EXPECT_NEAR(translator.velocity.y, ways[k].y * 20.0f, 1e-5f);
            EXPECT_EQ(translator.duration, 5.0f);
            // A quaternion and its negative describe the same rotation, so comparing the
            // components directly would be too strict.
            EXPECT_TRUE(Testing::SameRotation(
                Part<Transform>(waves[k]).rotation,
                glm::angleAxis(glm::radians(90.0f * static_cast<float>(k)), glm::vec3(0, 0, 1))));
        }
        Singleton<CreateEntity>()->entityIds.clear();
    }
}

TEST_F(FrogBossLeaves, TheHandRisesThenGoesHomeOrRoams)
{
    for (const Side& side : kSides)
    {
        SCOPED_TRACE(side.name);
        m_tags->clear();
        LeafAgent& hand = Hand();
        Part<Transform>(hand.blackboard.owner).pos = {3, 4, 1};
        TranslatorComponent& translator = Translator(hand);

        // Up to 37.5 at speed 20, until the translator has finished
        ASSERT_TRUE(hand.Start("FrogBossHandRise"));
        EXPECT_EQ(hand.Tick(0.1f), BT::BH_RUNNING);
        EXPECT_EQ(translator.mode, tm_PositionSpeed);
        // Only z changes; x and y are the hand's own, so it rises straight up from where it
        // stands.
        EXPECT_EQ(translator.position, glm::vec3(3, 4, 37.5f));
        EXPECT_EQ(translator.speed, 20.0f);
        // No translator system runs here, so the test plays its part: the mode going back to
        // tm_None is how the leaf learns that the hand has arrived.
        translator.mode = tm_None;
        EXPECT_EQ(hand.Tick(0.1f), BT::BH_SUCCESS);

        // Home only while the level's marker of the place exists, but always to the fixed place
        ASSERT_TRUE(hand.Start("MoveTo" + side.name + "Eye"));
        EXPECT_EQ(hand.Tick(0.1f), BT::BH_FAILURE);
        EXPECT_EQ(Tag(side.Tag("HandStatus")), 4);
        EXPECT_EQ(translator.mode, tm_None);
        // The id only has to lead to an entity. The marker's own position is not used, as the
        // expected place below is the same whatever it is.
        SetTag(side.Tag("HandPos"), static_cast<int>(Clone("MARKER")->GetId()));
        // The value a slam leaves behind. The way home needs all three axes, so the leaf has to
        // reset it to (1, 1, 1).
        translator.lockAxes = glm::vec3(0, 0, 1);
        ASSERT_EQ(hand.Run("MoveTo" + side.name + "Eye"), BT::BH_SUCCESS);
        EXPECT_EQ(translator.mode, tm_PositionSpeed);
        EXPECT_EQ(translator.speed, 20.0f);
        EXPECT_EQ(translator.duration, -1.0f);
        EXPECT_EQ(translator.lockAxes, glm::vec3(1));
        // The two homes mirror each other in y, -35 for the left hand and 35 for the right, at the
        // height that the rise also aims for.
        EXPECT_EQ(translator.position, glm::vec3(-28, side.name == "Left" ? -35 : 35, 37.5f));

        // A roam over the side's half, x drawn first, at the hand's height
        std::srand(11);
        const int r1 = std::rand();
        const int r2 = std::rand();
        std::srand(11);
        translator.usePhysics = false;
        ASSERT_EQ(hand.Run("MoveToRandomLocation" + side.name), BT::BH_SUCCESS);
        // The span's sign keeps each hand on its own side of y = 0. Remainders of 500 for both
        // draws would give x = -4 and y = -17.5 for the left hand or 17.5 for the right.
        const float ySpan = side.name == "Left" ? -35.0f : 35.0f;
        EXPECT_EQ(translator.mode, tm_PositionDuration);
        EXPECT_EQ(translator.lockAxes, glm::vec3(1, 1, 0));
        EXPECT_EQ(translator.duration, 1.2f);
        EXPECT_TRUE(translator.usePhysics);
        EXPECT_EQ(translator.position, glm::vec3(static_cast<float>(r1 % 1000) * 48.0f / 1000.0f - 28.0f,
                                                 static_cast<float>(r2 % 1000) * ySpan / 1000.0f, 0.0f));
        // HandPos was set by the test and HandStatus comes from the failed way home. The roam adds
        // no tag, and the other side has none.
        EXPECT_EQ(TagNames(), (std::set<std::string>{side.Tag("HandStatus"), side.Tag("HandPos")}));
    }
}

TEST_F(FrogBossLeaves, WithoutWhatTheyNeedTheLeavesFailAndChangeNothing)
{
    // Eye leaves on a hand, which has no rotator; hand leaves on an eye, which has no translator
    LeafAgent& hand = Hand();
    LeafAgent& eye = Eye();
    // The tags describe a scene in which the leaves have what they need: a live hand in stage 1, a
    // chosen live player, a marker and a slam under way. What is left to cause the failures is the
    // absent part.
    SetTag("LeftHandAlive", 1);
    SetTag("StageStatus", 1);
    SetTag("LeftEyeStatus", 1);
    SetTag("LeftEyeTarget", static_cast<int>(Player(0, {0, 0, 0})->GetId()));
    SetTag("LeftHandPos", static_cast<int>(Clone("MARKER")->GetId()));
    SetTag("LeftHandStatus", 2);
    // A copy by value, since m_tags points at the live map that the leaves could change.
    const TaggedValues before = *m_tags;
    for (const char* leaf : {"SetRotateTargetLeft", "StopRotateTargetLeft", "EyeRandomLook"})
        EXPECT_EQ(hand.Run(leaf), BT::BH_FAILURE) << leaf;
    for (const char* leaf : {"SetLeftHandTarget", "TrackTargetUnderneath", "FrogBossHandSlam",
                             "FrogBossHandRise", "MoveToLeftEye", "MoveToRandomLocationLeft"})
        EXPECT_EQ(eye.Run(leaf), BT::BH_FAILURE) << leaf;
    // Not even a status of 4 may be written. A leaf without its part has to give up before it
    // touches the blackboard, unlike one that merely finds no target.
    EXPECT_EQ(*m_tags, before);
    EXPECT_TRUE(Part<AudioComponent>(hand.blackboard.owner).sfxQueue.empty());

    // A third-stage slam that lands without its wave prototype spawns nothing and keeps falling
    D().ChangeEntityDefName(D().GetEntityDef("FROG_BOSS_WAVE"), "GONE_WAVE");
    SetTag("StageStatus", 3);
    // Low enough for dust and, in stage 3, for waves, so the landing really does ask for the
    // absent prototype.
    Part<Transform>(hand.blackboard.owner).pos.z = 1.0f;
    Collider& collider = Part<Collider>(hand.blackboard.owner);
    collider.entityID = hand.blackboard.owner->GetId();
    unsigned floorId = 4242;
    FtCollisionRecord ground;
    ground.userDataA = &collider.entityID;
    ground.userDataB = &floorId;
    // The hand is the first body this time, so ground below it gives a normal that points down.
    ground.contactNormal = {0, 0, -1};
    collider.contacts = {ground};
    EXPECT_EQ(hand.Run("FrogBossHandSlam"), BT::BH_FAILURE);
    EXPECT_EQ(Translator(hand).mode, tm_VelocityDuration);
    // The timer still has the value from before the landing, so no shake was started. The
    // prototypes must be checked before the first effect, or the collider and the dust would
    // already exist when the waves fail.
    EXPECT_EQ(Singleton<CameraShakeComponent>()->timer, -1.0f);
    for (const char* prototype : {"FROG_BOSS_HAND_SLAM_COLLIDER", "EMITTER_SLAM_DUST", "GONE_WAVE"})
        EXPECT_TRUE(ClonesOf(prototype).empty()) << prototype;
}
} // namespace
