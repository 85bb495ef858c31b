/*
 * Checks how the gameplay resource manager fills and scales the stores of announced entities,
 * applies timed buffs to them and queues emptied entities for destruction. A test clones an
 * entity, puts buffs into its store, runs updates with chosen frame times and reads the store, the
 * pulse count, the sound queue or the destroy list. Totals have to be set before the entity is
 * announced, since that is when they are scaled and the current values filled from them.
 */
#include "Game/ResourceManager.h"
#include "Tests/Game/GameTest.h"

namespace
{
class ResourceTest : public Testing::GameTest
{
protected:
    /// A target whose health is 100 of 100 and whose mana is 50 of 50 once announced.
    Entity* Target(const std::string& prototype = "TARGET")
    {
        Entity* target = Clone(prototype);
        ResourceStore& store = *target->GetComponent<ResourceStore>();
        store.resources[e_rtHealth].total = 100;
        store.resources[e_rtMana].total = 50;
        Routine().OnEntityCreated(target);
        return target;
    }
    // A negative amount takes away and a positive one gives. The default expiry of 0 makes a buff
    // that applies in the next update and is then gone.
    ResourceBuff Buff(int amount, float interval = 1.0f, float expireTime = 0.0f,
                      ResourceType type = e_rtHealth)
    {
        ResourceBuff buff;
        buff.type = type;
        buff.amount = amount;
        buff.interval = interval;
        buff.expireTime = expireTime;
        return buff;
    }
    static ResourceStore& Store(Entity* e) { return *e->GetComponent<ResourceStore>(); }
    static int Health(Entity* e) { return Store(e).resources[e_rtHealth].current; }

    Gameplay::ResourceManager& Routine() { return Get<Gameplay::ResourceManager>("ResourceManager"); }
    // Being queued here does not end an entity, so the tests can still read one after the update
    // that queued it.
    std::list<unsigned>& Destroyed() { return Singleton<DestroyEntity>()->entityIds; }
};

TEST_F(ResourceTest, ItSharesOnlyItsNameWithTheRenderersResourceManager)
{
    EXPECT_EQ(Routine().GetName(), "ResourceManager");
}

TEST_F(ResourceTest, ADefaultBuffAppliesOnceInTheNextUpdate)
{
    Entity* target = Target();
    EXPECT_EQ(Health(target), 100) << "a store starts full";
    Store(target).resourceBuffs.push_back(Buff(-10));
    Routine().Update(0.1f);
    EXPECT_EQ(Health(target), 90);
    EXPECT_TRUE(Store(target).resourceBuffs.empty());
    EXPECT_EQ(target->GetComponent<PulsorComponent>()->pulses, 2);
}

TEST_F(ResourceTest, ARepeatingBuffAppliesEveryIntervalUntilItExpires)
{
    Entity* target = Target();
    Store(target).resourceBuffs.push_back(Buff(-1, 0.5f, 2.0f));
    // Placed behind the buff that expires first, it shows that the removal takes out the right
    // entry. Its own 9 s are far from over.
    Store(target).resourceBuffs.push_back(Buff(-100, 1.0f, 9.0f, e_rtMana));
    // Frames of 1/8 s: the buff applies at 0.125, 0.5, 1.0, 1.5 and 2 s, and is gone after that.
    for (int frame = 1; frame <= 16; ++frame)
        Routine().Update(0.125f);
    // Five applications of 1 leave 95; the first comes in the first frame and not after a full
    // interval. An eighth is exact in binary floating point, so sixteen frames make exactly 2 s
    // and no rounding shifts the last one.
    EXPECT_EQ(Health(target), 95);
    ASSERT_EQ(Store(target).resourceBuffs.size(), 1u) << "the expired buff is taken out, the other kept";
    EXPECT_EQ(Store(target).resourceBuffs[0].type, e_rtMana);
}

TEST_F(ResourceTest, ResourcesStayBetweenZeroAndTheirTotal)
{
    Entity* target = Target();
    ResourceEntry& health = Store(target).resources[e_rtHealth];
    health.increaseSound = PLAY_HEALTH_PICKUP;
    health.decreaseSound = PLAY_HURT;
    // Taken in order: 30 on a full store leaves 100 but still posts the increase sound, 0 posts
    // nothing, and -500 stops at 0 with the decrease sound.
    Store(target).resourceBuffs = {Buff(30), Buff(0), Buff(-500)};
    Routine().Update(0.1f);
    EXPECT_EQ(health.current, 0);
    EXPECT_EQ(target->GetComponent<AudioComponent>()->sfxQueue,
              (std::vector<SFX_Event>{PLAY_HEALTH_PICKUP, PLAY_HURT}));
    Store(target).resourceBuffs = {Buff(1000)};
    Routine().Update(0.1f);
    EXPECT_EQ(health.current, 100);
}

TEST_F(ResourceTest, AnInvincibleStoreLetsBuffsRunOutWithoutEffect)
{
    Entity* target = Target();
    Store(target).invincible = 1;
    // The eight frames of 0.125 s add up to exactly its 1 s, so it runs out within the loop.
    Store(target).resourceBuffs.push_back(Buff(-10, 0.5f, 1.0f));
    for (int frame = 0; frame < 8; ++frame)
        Routine().Update(0.125f);
    EXPECT_EQ(Health(target), 100);
    EXPECT_TRUE(Store(target).resourceBuffs.empty());
    EXPECT_TRUE(target->GetComponent<AudioComponent>()->sfxQueue.empty());
    EXPECT_EQ(target->GetComponent<PulsorComponent>()->pulses, 0);
}

TEST_F(ResourceTest, GodModeSparesPlayersAndDoublesWhatEnemiesTakeWithoutGrowing)
{
    Entity* enemy = Target();
    Entity* player = Target("HERO");
    Singleton<GameSettings>()->godMode = true;
    // Applied at 0.5, 1, 1.5 and 2 s. Were the doubling written back into the buff, it would take
    // 10, 20, 40 and 80 and empty the store.
    Store(enemy).resourceBuffs.push_back(Buff(-5, 0.5f, 2.0f));
    Store(player).resourceBuffs = {Buff(-5), Buff(5)};
    // Halfway there is room in both directions, so the limits at 0 and 100 play no part in the
    // result.
    Store(player).resources[e_rtHealth].current = 50;
    for (int frame = 0; frame < 4; ++frame)
        Routine().Update(0.5f);
    EXPECT_EQ(Health(enemy), 60) << "four times twice 5: the buff keeps its own amount";
    EXPECT_EQ(Health(player), 50);
}

TEST_F(ResourceTest, TotalsScaleWithTheOtherPlayers)
{
    Singleton<PlayerDataComponent>()->m_activePlayers = 3;
    Entity* boss = Clone("TARGET");
    ResourceStore& store = Store(boss);
    store.scalesWithPlayers = true;
    // x is a factor applied once for each player beyond the first, and y an amount added for each
    // of them. Three active players therefore mean x squared and twice y.
    store.scaleFactor = glm::vec2(1.5f, 10.0f);
    store.resources[e_rtHealth].total = 100;
    store.resources[e_rtMana].total = 8;
    Routine().OnEntityCreated(boss);
    EXPECT_EQ(store.resources[e_rtHealth].total, 245) << "100 x 1.5^2 + 10 x 2";
    EXPECT_EQ(store.resources[e_rtHealth].current, 245);
    EXPECT_EQ(store.resources[e_rtMana].total, 38) << "8 x 2.25 + 20";

    // A store of one resource is scaled and filled where it has one.
    Entity* small = Clone("TARGET");
    Store(small).scalesWithPlayers = true;
    // Mana's index now lies past the end of the list, so both the scaling and the buff below have
    // to check the size before they touch an entry.
    Store(small).resources.resize(1);
    Store(small).resources[0].total = 10;
    Routine().OnEntityCreated(small);
    EXPECT_EQ(Store(small).resources[0].current, 10);
    ASSERT_EQ(Store(small).resources.size(), 1u);

    // A buff of a resource the store lacks is ignored and still expires.
    Store(small).resourceBuffs.push_back(Buff(-3, 1.0f, 0.0f, e_rtMana));
    Routine().Update(0.1f);
    EXPECT_TRUE(Store(small).resourceBuffs.empty());
    EXPECT_EQ(Store(small).resources[0].current, 10);
}

TEST_F(ResourceTest, AStoreAskingForItIsDestroyedWhenItRunsEmpty)
{
    Entity* manaOnly = Target();
    // Its health runs empty, but the entry that asks for destruction is mana, which still holds
    // 50, so this entity stays out of the queue.
    Store(manaOnly).resources[e_rtMana].destroyOnEmpty = true;
    Store(manaOnly).resourceBuffs.push_back(Buff(-100));
    Entity* doomed = Target();
    Store(doomed).resources[e_rtHealth].destroyOnEmpty = true;
    // Both entries ask for destruction and both stand at 0 in the same update, which would queue
    // the id twice if each entry were served.
    Store(doomed).resources[e_rtMana].destroyOnEmpty = true;
    Store(doomed).resourceBuffs.push_back(Buff(-100));
    Store(doomed).resources[e_rtMana].current = 0;
    Routine().Update(0.1f);
    EXPECT_EQ(Destroyed(), std::list<unsigned>{doomed->GetId()}) << "queued once, at its first empty entry";
}

TEST_F(ResourceTest, KillAllEmptiesEveryOtherStoreForOneFrame)
{
    Entity* enemy = Target();
    Entity* player = Target("HERO");
    Store(enemy).resources[e_rtHealth].destroyOnEmpty = true;
    // Lacks destroyOnEmpty: it is emptied like the enemy but not queued.
    Entity* survivor = Target();
    GameSettings& settings = *Singleton<GameSettings>();
    settings.killAllExceptPlayers = true;
    Routine().Update(0.1f);
    // The update that serves the request also takes it back; left set, it would empty the stores
    // again in the next frame.
    EXPECT_FALSE(settings.killAllExceptPlayers);
    EXPECT_EQ(Health(player), 100);
    EXPECT_EQ(Health(survivor), 0);
    EXPECT_EQ(Destroyed(), std::list<unsigned>{enemy->GetId()});
}

TEST_F(ResourceTest, TheLastPlayerAnnouncedIsTheSettingsPlayerUntilAPlayerGoes)
{
    Entity* player = Target("HERO");
    EXPECT_EQ(Singleton<GameSettings>()->playerEntity, player);
    Routine().OnEntityDestroyed(player);
    // The settings hold a bare pointer, which would dangle once the entity is gone.
    EXPECT_EQ(Singleton<GameSettings>()->playerEntity, nullptr);
}
} // namespace
