// The targeting leaves: homing projectiles choosing and seeking targets through their scanning
// sphere, AI agents finding the closest and the furthest player, and turning to the target. The
// test plays the scan routine: it fills the scanner's list and clears its request.

#include "Tests/Core/LeafTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Testing::LeafAgent;

// Places the entities and answers scans by hand. Most tests run a leaf once so that it makes its
// scanner, call AnswerScan, then run or tick the leaf again to see what it chose. The
// furthest-player and facing leaves need no scan.
class TargetingLeaves : public Testing::LeafTest
{
protected:
    /// A clone of the prototype standing at pos.
    Entity* At(const char* prototype, const glm::vec3& pos)
    {
        Entity* entity = Clone(prototype);
        Part<Transform>(entity).pos = pos;
        return entity;
    }
    /// Answers the agent's scan with the ids, as the scan routine does.
    static void AnswerScan(const LeafAgent& agent, const std::vector<unsigned>& ids)
    {
        // A failed assertion leaves only this helper, not the calling test, so the test goes on
        // with the scan unanswered.
        ASSERT_NE(agent.blackboard.scanObj, nullptr);
        Scanner& scanner = Part<Scanner>(agent.blackboard.scanObj);
        scanner.scannedEntities = ids;
        // The cleared flag is what tells a leaf that the scan is done. An empty list with the flag
        // cleared means that nothing was found, not that the leaf should keep waiting.
        scanner.startScan = false;
    }
    // The blackboard holds the projectile component; the entity that moves and carries the other
    // components is its parent.
    static Entity* Shot(const LeafAgent& agent) { return agent.blackboard.projectile->GetParent(); }
};

// The leaf stays running from the tick that makes the scanner until the scan is answered, then
// succeeds with a target.
TEST_F(TargetingLeaves, AHomingShotsScannerFollowsItAndAnswersAfterTheScan)
{
    LeafAgent& homing = ProjectileAgent();
    Part<Transform>(Shot(homing)).pos = {1, 2, 3};
    ASSERT_TRUE(homing.Start("ProjectileFindNewTarget"));
    EXPECT_EQ(homing.Tick(0.125f), BT::BH_RUNNING);

    // A sphere on the players' shot layer, shown at half its size
    Entity* scanner = homing.blackboard.scanObj;
    ASSERT_NE(scanner, nullptr);
    // A clone's parent definition is its prototype, so this checks which prototype the scanner was
    // cloned from.
    EXPECT_EQ(D().GetParentEntityDef(scanner), D().GetEntityDef("SCANNER_OBJECT"));
    EXPECT_EQ(Part<Collider>(scanner).gameLayer, e_playerBulletLayer);
    EXPECT_EQ(Part<Collider>(scanner).physShape, e_sphere);
    EXPECT_EQ(Part<Collider>(scanner).scale, glm::vec3(13.5f));
    // Half of the collider's 13.5; the two scales are separate and only the collider's is the full
    // size.
    EXPECT_EQ(Part<Transform>(scanner).scale, glm::vec3(6.75f));
    EXPECT_EQ(Part<Transform>(scanner).pos, glm::vec3(1, 2, 3));
    EXPECT_TRUE(Part<Scanner>(scanner).startScan);

    // Until the scan is answered the sphere moves with the shot
    Part<Transform>(Shot(homing)).pos = {4, 5, 6};
    // The shot moved after the scanner was made, so the leaf has to set the position again on
    // every waiting tick.
    EXPECT_EQ(homing.Tick(0.125f), BT::BH_RUNNING);
    EXPECT_EQ(Part<Transform>(scanner).pos, glm::vec3(4, 5, 6));
    Entity* enemy = At("ENEMY", {6, 5, 6});
    AnswerScan(homing, {enemy->GetId()});
    EXPECT_EQ(homing.Tick(0.125f), BT::BH_SUCCESS);
    // The target is stored both in the movement and in the projectile, and the two have to agree.
    EXPECT_EQ(Part<Move>(Shot(homing)).targetID, enemy->GetId());
    EXPECT_EQ(homing.blackboard.projectile->targetID, enemy->GetId());
    // The scanner is kept for the next search, unlike the one of an enemy agent, which goes once
    // it is answered.
    EXPECT_EQ(homing.blackboard.scanObj, scanner);
}

// The result depends on the order of the scan. The first valid entry is taken, and a later one has
// to be strictly nearer to replace it. A chosen agent does not give way to a non-agent: with the
// agent at 5 listed before the player at 3, the agent stays. In the opposite order the player at 3
// stays, since the agent is further away.
TEST_F(TargetingLeaves, AHomingShotPrefersAgentsAndSkipsWhatItHit)
{
    // Non-agents (players) 1 and 3 away, agents (enemies) 4 and 5 away, a hit agent at 0.5
    Entity* near = At("PLAYER", {1, 0, 0});
    Entity* plain = At("PLAYER", {3, 0, 0});
    // As far from the shot as plain, on the opposite side, which makes the tie.
    Entity* mirror = At("PLAYER", {-3, 0, 0});
    Entity* agent = At("ENEMY", {4, 0, 0});
    Entity* far = At("ENEMY", {5, 0, 0});
    // The hit agent at 0.5 and the destroyed one at 0.1 are nearer than the rest, so either would
    // win if it were not skipped.
    Entity* hit = At("ENEMY", {0.5f, 0, 0});
    Entity* gone = At("ENEMY", {0.1f, 0, 0});
    // The id is read before the entity is marked for destruction, so the scan can list an entity
    // that is gone.
    const unsigned goneId = gone->GetId();
    D().MarkEntityDestroy(gone);

    struct Case
    {
        const char* what;
        std::vector<unsigned> scanned;
        unsigned target;
    } cases[] = {
        {"nearer non-agent first", {plain->GetId(), far->GetId()}, plain->GetId()},
        {"agent first", {far->GetId(), plain->GetId()}, far->GetId()},
        {"nearer agent replaces", {far->GetId(), agent->GetId()}, agent->GetId()},
        {"nearer non-agent replaces", {plain->GetId(), near->GetId()}, near->GetId()},
        {"a tie keeps the first", {plain->GetId(), mirror->GetId(), agent->GetId()}, plain->GetId()},
        {"hit and gone skipped", {hit->GetId(), goneId, plain->GetId()}, plain->GetId()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LeafAgent& homing = ProjectileAgent();
        // An entry in the hit timers is what marks an entity as already hit by this shot.
        Part<Explode>(Shot(homing)).hitTimers.push_back({hit->GetId(), 1.0f});
        ASSERT_EQ(homing.Run("ProjectileFindNewTarget"), BT::BH_RUNNING);
        AnswerScan(homing, c.scanned);
        EXPECT_EQ(homing.Tick(0.125f), BT::BH_SUCCESS);
        EXPECT_EQ(Part<Move>(Shot(homing)).targetID, c.target);
        EXPECT_EQ(Part<Move>(Shot(homing)).movementType, e_seekEntity);
    }
}

// An empty answer is still a success. The shot gets no target, moves on its own and has its expire
// time set to 0.6.
TEST_F(TargetingLeaves, AHomingShotWithNothingToSeekFliesOnAndExpires)
{
    LeafAgent& homing = ProjectileAgent();
    ASSERT_EQ(homing.Run("ProjectileFindNewTarget"), BT::BH_RUNNING);
    AnswerScan(homing, {});
    EXPECT_EQ(homing.Tick(0.125f), BT::BH_SUCCESS);
    EXPECT_EQ(Part<Explode>(Shot(homing)).expireTime, 0.6f);
    EXPECT_EQ(Part<Move>(Shot(homing)).movementType, e_independentMove);
    EXPECT_EQ(Part<Move>(Shot(homing)).targetID, 0u);

    // Seeking nothing goes on, as the shot flies straight until it expires
    ASSERT_TRUE(homing.Start("ProjectileSeekTarget"));
    // With a target id of 0 the leaf neither fails nor ends, so a tree does not go back to
    // searching; the shot's own expiry ends it.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(homing.Tick(0.125f), BT::BH_RUNNING);
}

// Both endings give success and set the scan request again, which lets the search leaf use the
// same scanner for the next target.
TEST_F(TargetingLeaves, SeekingEndsWhenTheTargetIsHitOrGoneAndAsksForTheNextScan)
{
    for (const bool destroyed : {false, true})
    {
        SCOPED_TRACE(destroyed ? "gone" : "hit");
        LeafAgent& homing = ProjectileAgent();
        Entity* target = At("ENEMY", {2, 0, 0});
        ASSERT_EQ(homing.Run("ProjectileFindNewTarget"), BT::BH_RUNNING);
        AnswerScan(homing, {target->GetId()});
        ASSERT_EQ(homing.Tick(0.125f), BT::BH_SUCCESS);

        ASSERT_TRUE(homing.Start("ProjectileSeekTarget"));
        Part<Transform>(Shot(homing)).pos = {1, 0, 0};
        EXPECT_EQ(homing.Tick(0.125f), BT::BH_RUNNING);
        // The scanner follows the shot during the seek as well, so the next scan starts from where
        // the shot is by then.
        EXPECT_EQ(Part<Transform>(homing.blackboard.scanObj).pos, glm::vec3(1, 0, 0));
        // No scan is asked for while the target is still good; the flag stays as the last answer
        // left it.
        EXPECT_FALSE(Part<Scanner>(homing.blackboard.scanObj).startScan);

        if (destroyed)
            D().MarkEntityDestroy(target);
        else
            Part<Explode>(Shot(homing)).hitTimers.push_back({target->GetId(), 0.5f});
        EXPECT_EQ(homing.Tick(0.125f), BT::BH_SUCCESS);
        EXPECT_TRUE(Part<Scanner>(homing.blackboard.scanObj).startScan);
    }

    // Seeking before any search has no scanner to ask
    LeafAgent& early = ProjectileAgent();
    // The leaf needs the scanner that the search leaf makes. Without one it fails at once and does
    // not make its own.
    EXPECT_EQ(early.Run("ProjectileSeekTarget"), BT::BH_FAILURE);
}

// Unlike the homing search, this leaf does not report running while it waits. It fails on each
// call until the scan is answered, so the tree has to call it again.
TEST_F(TargetingLeaves, FindingTheClosestPlayerScansOnceAndThenAnswers)
{
    LeafAgent& enemy = EnemyAgent();
    AIComponent& ai = Part<AIComponent>(enemy.blackboard.owner);
    Part<Transform>(enemy.blackboard.owner).pos = {0, 0, 1};
    Entity* player = At("PLAYER", {3, 4, 1});
    // An old target, which the first call has to clear to 0 even though no answer is there yet.
    ai.targetID = 99;

    // The first call makes the sphere of the detection range on the enemies' shot layer
    EXPECT_EQ(enemy.Run("FindClosestPlayer"), BT::BH_FAILURE);
    EXPECT_EQ(ai.targetID, 0u);
    Entity* scanner = enemy.blackboard.scanObj;
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(Part<Collider>(scanner).gameLayer, e_enemyBulletLayer);
    EXPECT_EQ(Part<Collider>(scanner).physShape, e_sphere);
    EXPECT_EQ(Part<Collider>(scanner).scale, glm::vec3(30.0f));
    // The same 30 as the collider, while the homing shot's scanner is shown at half its size.
    EXPECT_EQ(Part<Transform>(scanner).scale, glm::vec3(30.0f));
    EXPECT_EQ(Part<Transform>(scanner).pos, glm::vec3(0, 0, 1));
    EXPECT_TRUE(Part<Scanner>(scanner).startScan);

    // Unanswered it fails again; answered it gives the player and the sphere goes
    EXPECT_EQ(enemy.Run("FindClosestPlayer"), BT::BH_FAILURE);
    // Waiting must not make a second scanner; the first one is used until it is answered.
    EXPECT_EQ(enemy.blackboard.scanObj, scanner);
    AnswerScan(enemy, {player->GetId()});
    EXPECT_EQ(enemy.Run("FindClosestPlayer"), BT::BH_SUCCESS);
    EXPECT_EQ(ai.targetID, player->GetId());
    // With the pointer cleared, the next search makes a new scanner and does not touch the one
    // queued for destruction.
    EXPECT_EQ(enemy.blackboard.scanObj, nullptr);
    EXPECT_TRUE(QueuedForDestruction(scanner->GetId()));
}

TEST_F(TargetingLeaves, TheClosestPlayerIsVisibleWithinReachAndTheFirstOfATie)
{
    Entity* hidden = At("PLAYER", {1, 0, 0});
    // At distance 1 this player would be the closest, so the first case fails if invisibility is
    // ignored.
    Part<Inventory>(hidden).invisible = true;
    Entity* enemy = At("ENEMY", {2, 0, 0});
    Entity* near = At("PLAYER", {0, 5, 0});
    Entity* twin = At("PLAYER", {0, -5, 0});
    // This player and the next stand half a unit on either side of the limit of 1000; a distance
    // of exactly 1000 is not covered.
    Entity* beyond = At("PLAYER", {1000.5f, 0, 0});
    Entity* edge = At("PLAYER", {999.5f, 0, 0});

    struct Case
    {
        const char* what;
        std::vector<unsigned> scanned;
        // Zero means that no player is found, and the loop then expects the leaf to fail.
        unsigned target;
    } cases[] = {
        {"invisible and inventory-less skipped",
         {hidden->GetId(), enemy->GetId(), near->GetId()},
         near->GetId()},
        {"a tie keeps the first", {twin->GetId(), near->GetId()}, twin->GetId()},
        {"beyond 1000 never", {beyond->GetId()}, 0},
        {"within 1000", {beyond->GetId(), edge->GetId()}, edge->GetId()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LeafAgent& agent = EnemyAgent();
        ASSERT_EQ(agent.Run("FindClosestPlayer"), BT::BH_FAILURE);
        // Kept before the second run, because the leaf clears the blackboard's pointer when it
        // takes the answer.
        Entity* scanner = agent.blackboard.scanObj;
        AnswerScan(agent, c.scanned);
        EXPECT_EQ(agent.Run("FindClosestPlayer"), c.target ? BT::BH_SUCCESS : BT::BH_FAILURE);
        EXPECT_EQ(Part<AIComponent>(agent.blackboard.owner).targetID, c.target);
        // The scanner goes after each answered search, also when no player was suitable.
        EXPECT_TRUE(QueuedForDestruction(scanner->GetId()));
    }
}

// This leaf reads the player slots and not a scan, so it answers within a single run.
TEST_F(TargetingLeaves, TheFurthestPlayerIsVisibleAndNeverOnTheSpot)
{
    LeafAgent& enemy = EnemyAgent();
    Entity* on = At("PLAYER", {0, 0, 0});
    Entity* near = At("PLAYER", {3, 0, 0});
    Entity* far = At("PLAYER", {0, 9, 0});
    Entity* twin = At("PLAYER", {0, -9, 0});
    // A reference to the singleton's own list: writing to it changes what the leaf sees.
    std::vector<PlayerData>& slots = Singleton<PlayerDataComponent>()->m_playerDataArray;

    struct Case
    {
        const char* what;
        std::vector<Entity*> players;
        // Applies only to the player called far, the one that would otherwise win.
        bool farInvisible;
        unsigned target;
    } cases[] = {
        {"the furthest", {near, far, on}, false, far->GetId()},
        {"a tie keeps the first slot", {twin, far}, false, twin->GetId()},
        {"invisible skipped", {far, near}, true, near->GetId()},
        {"on the spot never", {on}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every slot is written in each case and the unused ones are set to 0, so no player of an
        // earlier case is left over.
        for (size_t slot = 0; slot < slots.size(); ++slot)
            slots[slot].m_playerID = slot < c.players.size() ? c.players[slot]->GetId() : 0;
        // Set in each case, not only where it is true, because the same player serves several
        // cases.
        Part<Inventory>(far).invisible = c.farInvisible;
        EXPECT_EQ(enemy.Run("FindFurthestPlayer"), c.target ? BT::BH_SUCCESS : BT::BH_FAILURE);
        // One enemy serves all cases, so the last one also shows that a failed search replaces the
        // earlier target with 0. A player at distance 0 is never chosen, even when it is the only
        // one.
        EXPECT_EQ(Part<AIComponent>(enemy.blackboard.owner).targetID, c.target);
    }
}

// The facing is the flat offset divided by the full distance. For an offset of (3, 4, 0) the
// distance is 5, giving (0.6, 0.8). For (3, 0, 4) it is also 5, but the height is dropped from the
// result, so (0.6, 0) is shorter than a unit vector.
TEST_F(TargetingLeaves, FacingTheTargetDividesByTheDistanceInSpace)
{
    struct Case
    {
        const char* what;
        glm::vec3 target;
        glm::vec2 facing;
    } cases[] = {
        {"level", {3, 4, 0}, {0.6f, 0.8f}},
        {"above", {3, 0, 4}, {0.6f, 0.0f}},
        {"on the spot", {0, 0, 0}, {1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LeafAgent& enemy = EnemyAgent();
        // The known starting direction is what the last case expects to find again: at distance 0
        // the leaf leaves it alone, as there is nothing to divide by, and still succeeds.
        Part<CharacterController>(enemy.blackboard.owner).direction = {1, 0};
        Part<AIComponent>(enemy.blackboard.owner).targetID = At("PLAYER", c.target)->GetId();
        EXPECT_EQ(enemy.Run("FaceTarget"), BT::BH_SUCCESS);
        EXPECT_EQ(Part<CharacterController>(enemy.blackboard.owner).direction, c.facing);
    }

    LeafAgent& lonely = EnemyAgent();
    // A target id of 0 names no entity, so the leaf fails.
    Part<AIComponent>(lonely.blackboard.owner).targetID = 0;
    EXPECT_EQ(lonely.Run("FaceTarget"), BT::BH_FAILURE);
    // The test has not set this agent's direction, so (1, 0) is the one it started with, left
    // unchanged by the failure.
    EXPECT_EQ(Part<CharacterController>(lonely.blackboard.owner).direction, glm::vec2(1, 0));
}
} // namespace
