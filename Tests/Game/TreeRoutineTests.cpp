// The three gameplay routines that run behaviour trees: what each puts on its agents'
// blackboards, when each ticks, what each gives back when an agent goes, their pools of
// blackboards, and agents whose tree does not exist.

#include "Core/BTManager.h"
#include "Game/BossAIRoutine.h"
#include "Game/ProjectileManager.h"
#include "Game/WeaponManager.h"
#include "Tests/Support/GameFixture.h"
#include "Tests/Support/TreeGlobals.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Testing::Prototype;

// A run of "Shot" takes half a second and ends the shot; "Count" counts its runs in Lua; "Seek"
// makes the projectile's scanner on its first tick.
const char* const kTrees =
    "runs = 0\n"
    "function Count(lb) runs = runs + 1 lb:Set('status', Status.BH_SUCCESS) end\n"
    "function Create()\n"
    "  BeginBT('Shot') AddCompositeNode('Sequence') AddWaitNode(0.5)\n"
    "    AddLeafNode('SetWeaponShootingDone') EndNode() EndBT()\n"
    "  BeginBT('Count') AddCompositeNode('Sequence') AddLuaNode('Count') EndNode() EndBT()\n"
    "  BeginBT('Seek') AddCompositeNode('Sequence') AddLeafNode('ProjectileFindNewTarget')\n"
    "    EndNode() EndBT()\n"
    "end\n";

// Builds the design text handed to StartGame. Tree names are matched against the trees in kTrees:
// SHOT, COUNTER, BOSS and SEEKER name trees that exist there, STRAY and LOST_BOSS name "Nowhere",
// which does not, and STATUE gives no name at all. Renaming a tree in one place without the other
// turns a working agent into an idle one.
std::string Design()
{
    const std::string shot = "[SHOT]\ntype = Entity\nComponents = Weapon\n[Weapon_SHOT]\ntype = Weapon\n"
                             "behaviorTreeName = Shot\n";
    // The player classes, which the player-spawning routine looks for
    const std::vector<std::string> player = {"Transform", "Render", "PlayerController",
                                             "CharacterController"};
    // HOLDER fills the first of its four weapon slots and leaves the other three as {}; the weapon
    // test reads that first slot back as e_atLight.
    return shot + Prototype("PLAYER_KNIGHT", player) + Prototype("PLAYER_ARCHER", player) +
           Prototype("PLAYER_NINJA", player) +
           Prototype("HOLDER", {"Transform", "Inventory", "AudioComponent"},
                     {{"Inventory", "weaponNames = SHOT,{},{},{}"}}) +
           Prototype("SEEKER", {"Transform", "Collider", "Projectile", "Move", "Explode"},
                     {{"Projectile", "behaviorTreeName = Seek"}, {"Explode", "expireTime = -1"}}) +
           Prototype("COUNTER", {"Transform", "Collider", "Projectile"},
                     {{"Projectile", "behaviorTreeName = Count"}}) +
           Prototype("STRAY", {"Transform", "Collider", "Projectile"},
                     {{"Projectile", "behaviorTreeName = Nowhere"}}) +
           Prototype("BOSS", {"Transform", "BossComponent", "AudioComponent"},
                     {{"BossComponent", "behaviorTreeName = Count"}}) +
           Prototype("STATUE", {"Transform", "BossComponent"}) +
           Prototype("LOST_BOSS", {"Transform", "BossComponent"},
                     {{"BossComponent", "behaviorTreeName = Nowhere"}});
}

// Starts a game over Design() and kTrees for each test and keeps the three routines at hand. Tests
// move time in frames of 0.125 s, a fraction that floats hold exactly, so the 0.5 s wait of "Shot"
// is four ticks with no rounding.
class TreeRoutineTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The script goes to disk before StartGame, so that it is there when the game starts and
        // the agents' tree names can be resolved.
        m_dir.Write("Scripts/BehaviorTrees/trees.lua", kTrees);
        StartGame(Design());
        m_weapons = Testing::FindRoutine<WeaponManager>("WeaponManager");
        m_projectiles = Testing::FindRoutine<ProjectileManager>("ProjectileManager");
        m_bosses = Testing::FindRoutine<BossAIRoutine>("BossAIRoutine");
        // A fatal failure in SetUp makes the test framework skip the test body, so tests use these
        // pointers without checking them again.
        ASSERT_TRUE(m_weapons && m_projectiles && m_bosses);
    }

    /// Clones and announces the entities, as the end of a frame does.
    std::vector<Entity*> Spawn(const char* prototype, int count = 1)
    {
        std::vector<Entity*> entities;
        for (int i = 0; i < count; ++i)
            entities.push_back(D().CloneEntity(prototype));
        // This frame announces the clones but does not tick their trees yet: a COUNTER spawned
        // here and followed by two frames has run twice, not three times.
        Frame(0.125f);
        return entities;
    }
    // Queues the ids and runs the frame that carries out the destruction. A tree still gets its
    // tick in that frame, which is why the boss test counts one more run afterwards. The entity
    // pointers must not be used once this returns.
    void Destroy(const std::vector<Entity*>& entities)
    {
        for (Entity* entity : entities)
            Singleton<DestroyEntity>()->entityIds.push_back(entity->GetId());
        Frame(0.125f);
    }
    // Reads the Lua global that Count raises by one per run; loading the script sets it to 0.
    static double Runs() { return Testing::TreeGlobalNumber("runs"); }

    WeaponManager* m_weapons = nullptr;
    ProjectileManager* m_projectiles = nullptr;
    BossAIRoutine* m_bosses = nullptr;
};

TEST_F(TreeRoutineTest, AWeaponActsForItsHolderAndOnlyWhileItShoots)
{
    Entity* holder = Spawn("HOLDER").at(0);
    Entity* weaponEntity = holder->GetComponent<Inventory>()->weapons.at(e_atLight);
    ASSERT_NE(weaponEntity, nullptr);
    Weapon& weapon = *weaponEntity->GetComponent<Weapon>();
    ASSERT_NE(weapon.blackboard, nullptr);
    const Blackboard& blackboard = *weapon.blackboard;
    EXPECT_EQ(blackboard.routine, m_weapons);
    EXPECT_EQ(blackboard.weapon, &weapon);
    EXPECT_EQ(blackboard.owner, holder);
    EXPECT_EQ(blackboard.inventory, holder->GetComponent<Inventory>());
    EXPECT_EQ(blackboard.audio, holder->GetComponent<AudioComponent>());
    EXPECT_EQ(blackboard.createEntity, Singleton<CreateEntity>());
    EXPECT_EQ(blackboard.projectile, nullptr);

    // Two of the run's four ticks, then a rest that leaves the run where it is
    weapon.shooting = true;
    Frame(0.125f);
    Frame(0.125f);
    // The task's address identifies the run. Two ticks have used 0.25 s of the wait; the three
    // frames of rest add 0.375 s, which would carry it past 0.5 s if the weapon ticked while not
    // shooting.
    const BT::Task* task = weapon.behavior.GetTask();
    weapon.shooting = false;
    for (int i = 0; i < 3; ++i)
        Frame(0.125f);
    EXPECT_EQ(weapon.behavior.GetTask(), task);
    EXPECT_EQ(weapon.behavior.GetStatus(), BT::BH_RUNNING);

    // Shooting again it needs the two ticks it had left, then ends the shot and starts over
    weapon.shooting = true;
    Frame(0.125f);
    // At 0.375 s the wait is still going; the next tick reaches 0.5 s and lets
    // SetWeaponShootingDone clear the flag.
    EXPECT_TRUE(weapon.shooting);
    Frame(0.125f);
    EXPECT_FALSE(weapon.shooting);
    EXPECT_EQ(weapon.behavior.GetStatus(), BT::BH_INVALID);
}

TEST_F(TreeRoutineTest, AProjectileRunsEveryUpdateAndTakesItsScannerAlong)
{
    // Counted once per update: each run ends at once and the next begins at the next update
    Entity* counter = Spawn("COUNTER").at(0);
    EXPECT_EQ(counter->GetComponent<Projectile>()->blackboard->projectile,
              counter->GetComponent<Projectile>());
    Frame(0.125f);
    Frame(0.125f);
    EXPECT_EQ(Runs(), 2);

    // One search made a scanner: the projectile's end queues it once; one without queues nothing
    Entity* seeker = Spawn("SEEKER").at(0);
    // The scanner is made by the tree's first tick, which comes one frame after the spawn.
    Frame(0.125f);
    Entity* scanner = seeker->GetComponent<Projectile>()->blackboard->scanObj;
    ASSERT_NE(scanner, nullptr);
    const unsigned scannerId = scanner->GetId();
    std::list<unsigned>& queue = Singleton<DestroyEntity>()->entityIds;
    // Called directly, with no frame after it, so the queue can be examined before a frame works
    // through it.
    D().MarkEntityDestroy(seeker);
    EXPECT_EQ(std::count(queue.begin(), queue.end(), scannerId), 1);
    // Emptied so that whatever the counter's end might queue would stand out.
    queue.clear();
    D().MarkEntityDestroy(counter);
    EXPECT_TRUE(queue.empty());
}

TEST_F(TreeRoutineTest, AReturnedBlackboardComesBackClearedAndFirst)
{
    Entity* seeker = Spawn("SEEKER").at(0);
    Frame(0.125f);
    Blackboard* blackboard = seeker->GetComponent<Projectile>()->blackboard;
    ASSERT_NE(blackboard->scanObj, nullptr);
    // Together with the scanner, this allocation leaves two kinds of used state that the next
    // owner must not inherit.
    ASSERT_NE(blackboard->allocator.Pop(128), nullptr);
    Destroy({seeker});

    Entity* next = Spawn("COUNTER").at(0);
    const Projectile& projectile = *next->GetComponent<Projectile>();
    // The same address shows that the pool hands out the returned blackboard ahead of the unused
    // ones in its page. It can be compared after the seeker is gone because the blackboard belongs
    // to the pool, not to the projectile.
    EXPECT_EQ(projectile.blackboard, blackboard);
    EXPECT_EQ(blackboard->scanObj, nullptr);
    EXPECT_EQ(blackboard->projectile, &projectile);
    EXPECT_NE(blackboard->allocator.Pop(128), nullptr);
}

TEST_F(TreeRoutineTest, The1025thProjectileAddsASecondPageThatStays)
{
    std::vector<Entity*> shots = Spawn("COUNTER", 1024);
    // The 1,024 blackboards in use at once fit in a single page, so the next projectile is the
    // first to need another.
    EXPECT_EQ(m_projectiles->GetAgents().GetPageCount(), 1u);
    shots.push_back(Spawn("COUNTER").at(0));
    EXPECT_EQ(m_projectiles->GetAgents().GetPageCount(), 2u);
    Destroy(shots);
    EXPECT_EQ(m_projectiles->GetAgents().GetPageCount(), 2u);
}

TEST_F(TreeRoutineTest, BossesRunTheirTreeOrNoneWithoutTouchingThePool)
{
    Entity* boss = Spawn("BOSS").at(0);
    const BossComponent& component = *boss->GetComponent<BossComponent>();
    ASSERT_NE(component.blackboard, nullptr);
    EXPECT_EQ(component.blackboard->routine, m_bosses);
    EXPECT_EQ(component.blackboard->owner, boss);
    EXPECT_EQ(component.blackboard->audio, boss->GetComponent<AudioComponent>());
    EXPECT_EQ(component.blackboard->globalBlackboard, Singleton<GlobalBlackboardComponent>());
    EXPECT_EQ(component.blackboard->weapon, nullptr);
    Frame(0.125f);
    EXPECT_EQ(Runs(), 1);
    Destroy({boss});
    // One run from the frame before and one from the frame that destroys the boss.
    EXPECT_EQ(Runs(), 2);
    EXPECT_EQ(m_bosses->GetAgents().GetPageCount(), 1u);

    // Without a name, or with one that names no tree, a boss runs nothing and takes nothing
    const std::vector<Entity*> idle = {Spawn("STATUE").at(0), Spawn("LOST_BOSS").at(0),
                                       Spawn("LOST_BOSS").at(0)};
    for (Entity* entity : idle)
        EXPECT_EQ(entity->GetComponent<BossComponent>()->blackboard, nullptr);
    Frame(0.125f);
    Destroy(idle);
    EXPECT_EQ(Runs(), 2);
    // Two LOST_BOSS entities share the missing name, yet it is logged once; a boss without a name
    // is not logged at all.
    EXPECT_EQ(LogCount("names no behaviour tree \"Nowhere\""), 1);
    EXPECT_EQ(LogCount("STATUE"), 0);
}

TEST_F(TreeRoutineTest, ABossAnnouncedWithABlackboardIsReportedAndGetsItsOwn)
{
    Entity* boss = D().CloneEntity("BOSS");
    // A local that outlives the frame below, so the routine finds a valid non-null pointer when
    // the boss is announced.
    Blackboard stale;
    boss->GetComponent<BossComponent>()->blackboard = &stale;
    Frame(0.125f);
    EXPECT_TRUE(Expect("bossEntity->blackboard == nullptr"));
    // The routine replaces the pointer after reporting it, so nothing refers to the local once the
    // test ends.
    EXPECT_NE(boss->GetComponent<BossComponent>()->blackboard, &stale);
    EXPECT_EQ(boss->GetComponent<BossComponent>()->blackboard->owner, boss);
}

TEST_F(TreeRoutineTest, AProjectileOfNoTreeIsReportedOnceAndStaysIdle)
{
    const std::vector<Entity*> strays = Spawn("STRAY", 3);
    for (Entity* stray : strays)
    {
        EXPECT_EQ(stray->GetComponent<Projectile>()->blackboard, nullptr);
        EXPECT_EQ(stray->GetComponent<Projectile>()->behavior.GetTask(), nullptr);
    }
    Frame(0.125f);
    Destroy(strays);
    EXPECT_EQ(LogCount("names no behaviour tree \"Nowhere\""), 1);
    // Pages are made on demand: zero means that none of the three strays took a blackboard, even
    // for a moment, since a page stays once it has been added.
    EXPECT_EQ(m_projectiles->GetAgents().GetPageCount(), 0u);
}
} // namespace
