/*
 * Checks how a blast turns its contacts into damage, knockback, sounds and effects, and when it
 * ends. Blast comes first in each test, because it sets the m_blast and m_explode that the other
 * helpers use. Targets are cloned next, Touching then lists them as contacts, and Update announces
 * the blast once and runs a frame. Results are read from the target's queued buffs, its
 * controller, and the queues of created and destroyed entities.
 */
#include "Game/ExplodeManager.h"
#include "Tests/Game/GameTest.h"

namespace
{
class ExplodeTest : public Testing::GameTest
{
protected:
    // Makes the blast under test and points the fixture at it. A second call replaces the first
    // blast in the fixture but does not end it in the routine.
    Entity* Blast()
    {
        Entity* blast = Clone("BLAST");
        IdCollider(blast);
        m_explode = blast->GetComponent<Explode>();
        m_explode->damage = 7;
        m_blast = blast;
        return blast;
    }
    Entity* Target(glm::vec3 position = glm::vec3(0.0f), const std::string& prototype = "TARGET")
    {
        Entity* target = Clone(prototype);
        IdCollider(target);
        target->GetComponent<Transform>()->pos = position;
        return target;
    }
    /// The blast's contacts; the test's own clones so far are left out of TakeCreated.
    void Touching(std::initializer_list<Entity*> targets)
    {
        // Empties the queue of created entities, so every clone a test needs must exist before
        // this call.
        Singleton<CreateEntity>()->entityIds.clear();
        auto& contacts = m_blast->GetComponent<Collider>()->contacts;
        contacts.clear();
        for (Entity* target : targets)
            contacts.push_back(Contact(m_blast, target));
    }
    /// Announces the blast and runs one update.
    void Update(float dt = 0.1f)
    {
        // Looks for the blast's record first, so that repeated updates go on with the same record
        // instead of announcing it again.
        if (!Routine().GetRecords().Find(m_blast->GetId()))
            Routine().OnEntityCreated(m_blast);
        Routine().Update(dt);
    }
    // Counts hits by the queued buffs. No routine that uses up buffs runs here, so they add up
    // over the frames. The target must have a ResourceStore.
    static std::size_t Hits(Entity* target)
    {
        return target->GetComponent<ResourceStore>()->resourceBuffs.size();
    }
    bool BlastDestroyed()
    {
        const auto& ids = Singleton<DestroyEntity>()->entityIds;
        return std::find(ids.begin(), ids.end(), m_blast->GetId()) != ids.end();
    }

    ExplodeManager& Routine() { return Get<ExplodeManager>("ExplodeManager"); }
    Entity* m_blast = nullptr;
    Explode* m_explode = nullptr;
};

TEST_F(ExplodeTest, AHitQueuesItsDamageAsAHealthBuff)
{
    Blast();
    Entity* target = Target();
    Touching({target});
    Update();
    ASSERT_EQ(Hits(target), 1u);
    const ResourceBuff& buff = target->GetComponent<ResourceStore>()->resourceBuffs[0];
    EXPECT_EQ(buff.type, e_rtHealth);
    // Damage is stored as a negative change of health: 7 becomes -7.
    EXPECT_EQ(buff.amount, -7);
    EXPECT_EQ(buff.interval, 1.0f);
    EXPECT_EQ(buff.intervalLeft, 0.0f);
    EXPECT_EQ(buff.expireTime, 0.0f);
    EXPECT_TRUE(BlastDestroyed());
}

TEST_F(ExplodeTest, ASingleTargetBlastHitsTheFirstContactEachFrame)
{
    Blast();
    m_explode->expireTime = -1.0f;
    m_explode->destroyOnCollision = false;
    Entity* first = Target();
    Entity* second = Target();
    Touching({first, second});
    Update();
    Update();
    EXPECT_EQ(Hits(first), 2u);
    EXPECT_EQ(Hits(second), 0u);
    // Without damageEveryone no timers are kept, which is why the first contact is hit again in
    // the second frame.
    EXPECT_TRUE(m_explode->hitTimers.empty());
    EXPECT_FALSE(BlastDestroyed()) << "a negative lifetime never runs out";
}

TEST_F(ExplodeTest, TouchingWhatCannotBeHurtStillEndsTheBlast)
{
    Blast();
    Entity* wall = Target(glm::vec3(0.0f), "WALL");
    Entity* target = Target();
    target->GetComponent<ResourceStore>()->invincible = 1;
    // With the lifetime switched off, only the collision can end this blast.
    m_explode->expireTime = -1.0f;
    // A sound is set so that the empty queue below proves that no hit was counted.
    m_explode->onDamageSound = PLAY_HURT;
    Touching({wall, target});
    Update();
    EXPECT_EQ(Hits(target), 0u);
    EXPECT_TRUE(m_blast->GetComponent<AudioComponent>()->sfxQueue.empty());
    EXPECT_TRUE(BlastDestroyed());
}

TEST_F(ExplodeTest, AnAreaHittingEveryoneWaitsItsDelayPerTarget)
{
    Blast();
    m_explode->damageEveryone = true;
    m_explode->hitDelay = 0.5f;
    m_explode->expireTime = -1.0f;
    m_explode->destroyOnCollision = false;
    m_explode->onDamageSound = PLAY_HURT;
    Entity* a = Target();
    Entity* b = Target();
    Touching({a, b});
    // Frames of 1/8 s: hits at 0, then once the timer is below 0, at 0.625 and 1.25 s.
    for (int frame = 0; frame < 11; ++frame)
        Update(0.125f);
    EXPECT_EQ(Hits(a), 3u);
    EXPECT_EQ(Hits(b), 3u);
    // Six hits on two targets give three sounds, one for each frame with hits.
    EXPECT_EQ(m_blast->GetComponent<AudioComponent>()->sfxQueue.size(), 3u)
        << "the sound plays when a frame's first hit finds no timer";
}

TEST_F(ExplodeTest, AMaximumOfThreeHitsEndsTheBlastOnTheFourth)
{
    Blast();
    m_explode->damageEveryone = true;
    // The limit is passed, not reached: 3 hits leave the blast alive, and the fourth makes the
    // count 4 > 3.
    m_explode->maxHitCount = 3;
    m_explode->expireTime = -1.0f;
    m_explode->destroyOnCollision = false;
    Entity* target = Target();
    Touching({target});
    for (int frame = 1; frame <= 3; ++frame)
    {
        Update();
        EXPECT_FALSE(BlastDestroyed()) << "hit " << frame;
    }
    Update();
    EXPECT_EQ(Hits(target), 4u);
    EXPECT_EQ(m_explode->hitCount, 4);
    EXPECT_TRUE(BlastDestroyed());
}

TEST_F(ExplodeTest, AKnockbackPushesAwayAndMarksTheStun)
{
    Blast();
    m_explode->knockback = true;
    m_explode->knockbackSpeed = 10.0f;
    m_explode->knockbackZSpeed = 4.0f;
    m_explode->knockbackDuration = 0.25f;
    m_explode->stunDuration = 1.0f;
    // The offset from the blast in the plane is (3, 4), of length 5, so the direction is (0.6,
    // 0.8) and the speed of 10 gives (6, 8). Height plays no part in it.
    Entity* target = Target(glm::vec3(3.0f, 4.0f, 1.0f));
    target->GetComponent<Collider>()->scale = glm::vec3(0.5f, 0.5f, 2.0f);
    Touching({target});
    Update();

    const CharacterController& c = *target->GetComponent<CharacterController>();
    EXPECT_EQ(c.controllerState, e_knockbackControl);
    EXPECT_FLOAT_EQ(c.knockbackVelocity.x, 6.0f);
    EXPECT_FLOAT_EQ(c.knockbackVelocity.y, 8.0f);
    EXPECT_EQ(c.knockbackVelocity.z, 4.0f);
    EXPECT_EQ(c.knockbackDuration, 0.25f);
    EXPECT_EQ(c.stunDuration, 1.0f);

    const std::vector<Entity*> spawned = TakeCreated();
    ASSERT_EQ(spawned.size(), 1u);
    Entity* marker = spawned[0];
    EXPECT_EQ(D().GetParentEntityDef(marker)->m_name, "STUN_PARTICLE_ATTACHMENT");
    // The marker floats above the target by the z scale of its collider: 1 + 2 = 3.
    EXPECT_EQ(marker->GetComponent<Transform>()->pos, glm::vec3(3.0f, 4.0f, 3.0f));
    EXPECT_EQ(marker->GetComponent<Attachable>()->pOtherEntity, target);
    // The marker outlasts the knockback and the stun together by half a second: 0.25 + 1.0 + 0.5.
    EXPECT_EQ(marker->GetComponent<Explode>()->expireTime, 1.75f);
}

TEST_F(ExplodeTest, FromStraightAboveTheTargetIsPushedBackFromItsFacing)
{
    // Same x and y as the target, so the offset in the plane is zero and has no direction;
    // normalising it would divide by zero.
    Blast()->GetComponent<Transform>()->pos = glm::vec3(2.0f, 2.0f, 9.0f);
    m_explode->knockback = true;
    m_explode->knockbackSpeed = 10.0f;
    Entity* target = Target(glm::vec3(2.0f, 2.0f, 0.0f));
    target->GetComponent<CharacterController>()->direction = glm::vec2(0.0f, 1.0f);
    Touching({target});
    Update();
    const glm::vec3 v = target->GetComponent<CharacterController>()->knockbackVelocity;
    EXPECT_EQ(v.x, 0.0f);
    // The push goes against the facing: direction (0, 1) times -10.
    EXPECT_EQ(v.y, -10.0f);
    EXPECT_FALSE(std::isnan(v.x));
}

TEST_F(ExplodeTest, ATargetImmuneToDisablingOnlyTakesTheDamage)
{
    Blast();
    m_explode->knockback = true;
    Entity* target = Target(glm::vec3(1.0f, 0.0f, 0.0f));
    target->GetComponent<CharacterController>()->immuneToDisable = true;
    Touching({target});
    Update();
    EXPECT_EQ(Hits(target), 1u);
    EXPECT_EQ(target->GetComponent<CharacterController>()->controllerState, e_normalControl);
    // The stun marker is left out along with the knockback.
    EXPECT_TRUE(TakeCreated().empty());
}

TEST_F(ExplodeTest, TheHitEffectSpawnsAtTheTargetOrAtTheBlast)
{
    for (const bool onTarget : {true, false})
    {
        Blast()->GetComponent<Transform>()->pos = glm::vec3(1.0f, 0.0f, 0.0f);
        m_explode->onDamageEntity = D().GetEntityDef("EFFECT");
        m_explode->spawnOnTarget = onTarget;
        Entity* target = Target(glm::vec3(5.0f, 0.0f, 0.0f));
        Touching({target});
        Update();
        const std::vector<Entity*> spawned = TakeCreated();
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0]->GetComponent<Transform>()->pos.x, onTarget ? 5.0f : 1.0f);
        // Ends the first blast's record, so that the second round updates only its own blast and
        // counts a single effect.
        Routine().OnEntityDestroyed(m_blast);
    }
}
} // namespace
