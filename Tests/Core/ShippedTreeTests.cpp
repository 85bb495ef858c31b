// The game's shipped tree scripts over the design file of the prototypes they need: they build
// without a report, every prototype names a tree that exists, each weapon attacks and ends its
// shot, the enemy finds, faces and aims at a player, and the duck's first stage asks its two
// weapons for their slams.

#include "Core/LuaStateManager.h"
#include "Core/TreeAgents.h"
#include "Tests/Core/LeafTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
using Testing::LeafAgent;

class ShippedTrees : public Testing::LeafTest
{
protected:
    void CopyFixtures() override
    {
        CopyTree(std::filesystem::path(PT_GAME_DATA) / "Scripts", m_dir.Path() / "Scripts");
        CopyTree(PT_TREE_FIXTURE, m_dir.Path());
    }

    /// A character of the prototype with its weapon of the slot, as the inventory made it.
    LeafAgent& Armed(const std::string& character, int slot)
    {
        Entity* owner = Clone(character);
        return Wield(owner, D().CloneEntity(Part<Inventory>(owner).weaponNames.at(slot)));
    }
};

TEST_F(ShippedTrees, TheyBuildAndEveryPrototypeNamesOne)
{
    // The design file reads without a problem
    EXPECT_EQ(LogCount("design.txt"), 0);
    int named = 0;
    for (const auto& [name, prototype] : D().GetAllEntityDefs())
    {
        std::string tree;
        if (const Weapon* weapon = prototype->GetComponent<Weapon>())
            tree = weapon->behaviorTreeName;
        else if (const Projectile* projectile = prototype->GetComponent<Projectile>())
            tree = projectile->behaviorTreeName;
        else if (const AIComponent* ai = prototype->GetComponent<AIComponent>())
            tree = ai->behaviorTreeName;
        else if (const BossComponent* boss = prototype->GetComponent<BossComponent>())
            tree = boss->behaviorTreeName;
        else
            continue;
        ++named;
        EXPECT_NE(BTManager::Get().GetBTNode(tree), nullptr) << name << " names " << tree;
    }
    EXPECT_EQ(named, 27);

    // The enemy's script chooses its attack by the bound enum
    lua_State* L = BTManager::Get().GetLuaState()->GetLuaState();
    lua_getglobal(L, "AttackType");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
}

TEST_F(ShippedTrees, EachPlayerWeaponAttacksOnceAndEndsItsShot)
{
    for (const char* character : {"PLAYER_KNIGHT", "PLAYER_ARCHER", "PLAYER_NINJA"})
    {
        for (int slot = e_atLight; slot < e_atTotal; ++slot)
        {
            SCOPED_TRACE(testing::Message() << character << " " << slot);
            LeafAgent& agent = Armed(character, slot);
            Weapon& weapon = *agent.blackboard.weapon;
            ASSERT_TRUE(agent.Start(weapon.behaviorTreeName));

            // Held for a while, as the inventory sets it off; ticked only while it shoots
            agent.blackboard.inventory->currentAttackType = static_cast<AttackType>(slot);
            weapon.shooting = true;
            const size_t before = Singleton<CreateEntity>()->entityIds.size();
            int tick = 0;
            for (; tick < 600 && weapon.shooting; ++tick)
            {
                if (tick == 30)
                    agent.blackboard.inventory->currentAttackType = e_atInvalid;
                TreeAgents::Tick(agent.behavior, *agent.behavior.GetNode(), 1.0f / 30.0f);
            }
            EXPECT_FALSE(weapon.shooting);
            EXPECT_EQ(agent.blackboard.inventory->currentAttackType, e_atInvalid);
            EXPECT_GT(Singleton<CreateEntity>()->entityIds.size(), before) << "the attack spawned nothing";
            EXPECT_FALSE(Part<CharacterController>(agent.blackboard.owner).positionLock);
            EXPECT_FALSE(Part<CharacterController>(agent.blackboard.owner).fullyLocked);
            EXPECT_EQ(Part<ResourceStore>(agent.blackboard.owner).invincible, 0);
        }
    }
}

TEST_F(ShippedTrees, TheEnemyFindsFacesAndAimsAtAPlayer)
{
    Entity* player = Clone("PLAYER_KNIGHT");
    Part<Transform>(player).pos = {0, 10, 0};
    Entity* enemy = Clone("ENEMY_LOBBER");
    LeafAgent& agent = NewAgent(*m_aiRoutine);
    agent.blackboard.owner = enemy;
    agent.blackboard.inventory = enemy->GetComponent<Inventory>();
    agent.blackboard.createEntity = Singleton<CreateEntity>();
    ASSERT_TRUE(agent.Start("EnemyLobber"));

    // The search scans first, then answers
    EXPECT_EQ(TreeAgents::Tick(agent.behavior, *agent.behavior.GetNode(), 0.1f), BT::BH_FAILURE);
    ASSERT_NE(agent.blackboard.scanObj, nullptr);
    Part<Scanner>(agent.blackboard.scanObj).scannedEntities = {player->GetId()};
    Part<Scanner>(agent.blackboard.scanObj).startScan = false;
    EXPECT_EQ(TreeAgents::Tick(agent.behavior, *agent.behavior.GetNode(), 0.1f), BT::BH_RUNNING);

    EXPECT_EQ(Part<CharacterController>(enemy).direction, glm::vec2(0, 1));
    EXPECT_EQ(Part<AIComponent>(enemy).targetID, player->GetId());
    EXPECT_EQ(Part<AIComponent>(enemy).targetPos, glm::vec3(0, 10, 0));
    EXPECT_EQ(Part<Inventory>(enemy).currentAttackType, e_atLight);
}

TEST_F(ShippedTrees, TheDucksFirstStageFindsAPlayerAndAsksForItsSlams)
{
    Entity* player = Clone("PLAYER_KNIGHT");
    Part<Transform>(player).pos = {0, 10, 0};
    Entity* duck = Clone("DUCK_BOSS_STAGE1");
    LeafAgent& agent = NewAgent(*m_aiRoutine);
    agent.blackboard.owner = duck;
    agent.blackboard.inventory = duck->GetComponent<Inventory>();
    agent.blackboard.createEntity = Singleton<CreateEntity>();
    ASSERT_TRUE(agent.Start("DuckStage1"));
    EXPECT_EQ(TreeAgents::Tick(agent.behavior, *agent.behavior.GetNode(), 0.1f), BT::BH_FAILURE);
    Part<Scanner>(agent.blackboard.scanObj).scannedEntities = {player->GetId()};
    Part<Scanner>(agent.blackboard.scanObj).startScan = false;

    // The slam first, the splash 2.5 s later
    EXPECT_EQ(TreeAgents::Tick(agent.behavior, *agent.behavior.GetNode(), 0.1f), BT::BH_RUNNING);
    EXPECT_EQ(Part<Inventory>(duck).currentAttackType, e_atLight);
    for (int tick = 0; tick < 25; ++tick)
        TreeAgents::Tick(agent.behavior, *agent.behavior.GetNode(), 0.1f);
    EXPECT_EQ(Part<Inventory>(duck).currentAttackType, e_atHeavy);
    EXPECT_EQ(Part<CharacterController>(duck).direction, glm::vec2(0, 1));

    // Each weapon slams once, under the duck, and ends its shot
    for (const int slot : {e_atLight, e_atHeavy})
    {
        SCOPED_TRACE(slot);
        LeafAgent& weaponAgent = Armed("DUCK_BOSS_STAGE1", slot);
        Weapon& weapon = *weaponAgent.blackboard.weapon;
        ASSERT_TRUE(weaponAgent.Start(weapon.behaviorTreeName));
        weaponAgent.blackboard.inventory->currentAttackType = static_cast<AttackType>(slot);
        weapon.shooting = true;
        const std::vector<Entity*> before = ClonesOf("DUCK_BOSS_SPLASH_COLLIDER");
        for (int tick = 0; tick < 600 && weapon.shooting; ++tick)
            TreeAgents::Tick(weaponAgent.behavior, *weaponAgent.behavior.GetNode(), 1.0f / 30.0f);
        EXPECT_FALSE(weapon.shooting);
        EXPECT_EQ(ClonesOf("DUCK_BOSS_SPLASH_COLLIDER").size(), before.size() + 1);
        EXPECT_FALSE(Part<CharacterController>(weaponAgent.blackboard.owner).fullyLocked);
    }
}
} // namespace
