#pragma once
// The leaf tests' world: a Design loaded from their design file, the tree manager built from their
// tree scripts, and stand-ins for the routines that tick trees, declaring what those routines
// declare, so that a leaf reaching a component its routine did not declare fails the test.

#include "Core/BTManager.h"
#include "Core/BehaviorTree.h"
#include "Core/Components.h"
#include "Game/WeaponBehaviors.h"
#include "Tests/Core/RoutineTestRoutine.h"
#include "Tests/Support/CoreFixtures.h"

#include <cmath>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Testing
{
// One agent running one tree, with the blackboard its routine would fill. Main thread.
struct LeafAgent
{
    Blackboard blackboard;
    /// Destroyed before the blackboard its tasks use.
    BT::Behavior behavior{&blackboard};

    /// Ends the current run and sets the runner up on the tree of that name; false when there is
    /// none.
    bool Start(const std::string& tree)
    {
        behavior.Terminate();
        BT::Node* root = BTManager::Get().GetBTNode(tree);
        if (root)
            behavior.Setup(*root);
        return root != nullptr;
    }
    BT::Status Tick(float dt) { return behavior.Tick(dt); }
    /// Starts the tree and ticks it once.
    BT::Status Run(const std::string& tree, float dt = 0.125f)
    {
        return Start(tree) ? Tick(dt) : BT::BH_INVALID;
    }
};

/// Whether two quaternions turn alike (q and -q are one rotation).
inline bool SameRotation(const glm::quat& a, const glm::quat& b)
{
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f;
}

class LeafTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        RoutineManager::SetWorkerThreadCountOverride(1);
        CopyFixtures();
        DeclareRoutines();
        ASSERT_TRUE(D().LoadDesign());
        ASSERT_NE(BTManager::GetInstance(), nullptr);
        ASSERT_TRUE(RoutineManager::Get().Initialize());
    }
    void TearDown() override
    {
        m_agents.clear();
        DesignTest::TearDown();
        RoutineManager::SetWorkerThreadCountOverride(0);
    }

    Entity* Clone(const std::string& prototype)
    {
        Entity* entity = D().CloneEntity(prototype);
        EXPECT_NE(entity, nullptr) << prototype;
        return entity;
    }
    template <class C> static C& Part(Entity* entity) { return *entity->GetComponent<C>(); }

    /// An owner holding the weapon entity, with the blackboard the weapon routine fills.
    LeafAgent& Wield(Entity* owner, Entity* weaponEntity)
    {
        LeafAgent& agent = NewAgent(*m_weaponRoutine);
        agent.blackboard.owner = owner;
        agent.blackboard.weapon = weaponEntity->GetComponent<Weapon>();
        agent.blackboard.weapon->owner = owner;
        agent.blackboard.inventory = owner->GetComponent<Inventory>();
        agent.blackboard.audio = owner->GetComponent<AudioComponent>();
        agent.blackboard.createEntity = Singleton<CreateEntity>();
        return agent;
    }
    /// A knight holding a fresh sword.
    LeafAgent& ArmedKnight() { return Wield(Clone("KNIGHT"), Clone("SWORD")); }
    /// A projectile of the prototype, with the blackboard the projectile routine fills.
    LeafAgent& ProjectileAgent(const std::string& prototype = "HOMING")
    {
        Entity* shot = Clone(prototype);
        LeafAgent& agent = NewAgent(*m_projectileRoutine);
        agent.blackboard.projectile = shot->GetComponent<Projectile>();
        return agent;
    }
    /// An enemy agent, with the blackboard the AI routine fills.
    LeafAgent& EnemyAgent()
    {
        Entity* enemy = Clone("ENEMY");
        LeafAgent& agent = NewAgent(*m_aiRoutine);
        agent.blackboard.owner = enemy;
        agent.blackboard.createEntity = Singleton<CreateEntity>();
        agent.blackboard.globalBlackboard = Singleton<GlobalBlackboardComponent>();
        return agent;
    }
    /// A boss of the prototype, with the blackboard the boss routine fills.
    LeafAgent& BossAgent(const std::string& prototype)
    {
        Entity* boss = Clone(prototype);
        LeafAgent& agent = NewAgent(*m_bossRoutine);
        agent.blackboard.owner = boss;
        agent.blackboard.audio = boss->GetComponent<AudioComponent>();
        agent.blackboard.globalBlackboard = Singleton<GlobalBlackboardComponent>();
        return agent;
    }
    LeafAgent& NewAgent(Routine& routine)
    {
        m_agents.push_back(std::make_unique<LeafAgent>());
        m_agents.back()->blackboard.routine = &routine;
        return *m_agents.back();
    }

    template <class C> C* Singleton() { return D().GetSingletonEntity()->GetComponent<C>(); }
    std::list<unsigned>& DestroyQueue() { return Singleton<DestroyEntity>()->entityIds; }
    bool QueuedForDestruction(unsigned id)
    {
        const std::list<unsigned>& ids = DestroyQueue();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    /// The entities cloned from the prototype so far, oldest first.
    std::vector<Entity*> ClonesOf(const std::string& prototype)
    {
        std::vector<Entity*> clones;
        for (const unsigned id : Singleton<CreateEntity>()->entityIds)
        {
            Entity* entity = D().LookUpEntity(id);
            if (entity && D().GetParentEntityDef(entity) == D().GetEntityDef(prototype))
                clones.push_back(entity);
        }
        return clones;
    }

    /// Stand-ins for the weapon, projectile, boss and AI routines.
    TestRoutine* m_weaponRoutine = nullptr;
    TestRoutine* m_projectileRoutine = nullptr;
    TestRoutine* m_bossRoutine = nullptr;
    TestRoutine* m_aiRoutine = nullptr;
    std::vector<std::unique_ptr<LeafAgent>> m_agents;

    /// Copies the design file and the tree scripts into the scratch folder: by default the leaf
    /// tests' own, with the game's "Scripts/Vector.lua".
    virtual void CopyFixtures()
    {
        CopyTree(PT_LEAF_FIXTURES, m_dir.Path());
        CopyTree(std::filesystem::path(PT_GAME_DATA) / "Scripts" / "Vector.lua",
                 m_dir.Path() / "Scripts" / "Vector.lua");
    }
    static void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        namespace fs = std::filesystem;
        fs::create_directories(fs::is_directory(from) ? to : to.parent_path());
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

private:
    void DeclareRoutines()
    {
        constexpr int kRead = e_caRead, kWrite = e_caWrite, kOptional = e_caOptional;
        m_weaponRoutine = &AddRoutine<TestRoutine>("WeaponManager")
                               .DeclareSingleton(e_ctCreateEntity, kWrite | kOptional, 1)
                               .DeclareSingleton(e_ctDestroyEntity, kWrite | kOptional, 2)
                               .Declare(e_ctWeapon, kWrite, 2)
                               .Declare(e_ctResourceStore, kWrite | kOptional, 0)
                               .Declare(e_ctInventory, kWrite | kOptional, 2)
                               .Declare(e_ctTransform, kWrite | kOptional, 3)
                               .Declare(e_ctCharacterController, kWrite | kOptional, 2)
                               .Declare(e_ctCollider, kRead | kOptional)
                               .Declare(e_ctAnimationController, kWrite | kOptional, 1)
                               .Declare(e_ctAudioComponent, kWrite | kOptional, 1)
                               .Declare(e_ctRender, kWrite | kOptional, 2);
        m_projectileRoutine = &AddRoutine<TestRoutine>("ProjectileManager")
                                   .DeclareSingleton(e_ctDestroyEntity, kWrite | kOptional, 5)
                                   .DeclareSingleton(e_ctCreateEntity, kWrite | kOptional, 3)
                                   .Declare(e_ctProjectile, kWrite, 1)
                                   .Declare(e_ctCollider, kRead)
                                   .Declare(e_ctTransform, kWrite)
                                   .Declare(e_ctWeapon, kRead | kOptional)
                                   .Declare(e_ctExplode, kWrite | kOptional, 0)
                                   .Declare(e_ctScanner, kWrite | kOptional, 0)
                                   .Declare(e_ctMove, kWrite | kOptional);
        m_bossRoutine = &AddRoutine<TestRoutine>("BossAIRoutine")
                             .DeclareSingleton(e_ctGlobalBlackboardComponent, kWrite | kOptional, 1)
                             .DeclareSingleton(e_ctCreateEntity, kWrite | kOptional, 4)
                             .DeclareSingleton(e_ctCameraShakeComponent, kWrite | kOptional, 5)
                             .DeclareSingleton(e_ctGlobalAudio, kWrite | kOptional, 5)
                             .DeclareSingleton(e_ctPlayerDataComponent, kRead | kOptional)
                             .Declare(e_ctBossComponent, kWrite, 1)
                             .Declare(e_ctTransform, kRead)
                             .Declare(e_ctTranslatorComponent, kWrite | kOptional, 2)
                             .Declare(e_ctRotatorComponent, kWrite | kOptional, 2)
                             .Declare(e_ctAudioComponent, kWrite | kOptional, 2)
                             .Declare(e_ctCollider, kRead | kOptional)
                             .Declare(e_ctBody, kWrite | kOptional, 12)
                             .Declare(e_ctCharacterController, kWrite | kOptional, 6);
        m_aiRoutine = &AddRoutine<TestRoutine>("AIRoutine")
                           .DeclareSingleton(e_ctCreateEntity, kWrite | kOptional, 5)
                           .DeclareSingleton(e_ctDestroyEntity, kWrite | kOptional, 8)
                           .DeclareSingleton(e_ctGlobalBlackboardComponent, kWrite | kOptional, 2)
                           .DeclareSingleton(e_ctPlayerDataComponent, kRead | kOptional)
                           .Declare(e_ctAIComponent, kWrite, 1)
                           .Declare(e_ctCharacterController, kWrite | kOptional, 9)
                           .Declare(e_ctTransform, kRead)
                           .Declare(e_ctScanner, kRead | kOptional)
                           .Declare(e_ctInventory, kWrite | kOptional, 3)
                           .Declare(e_ctCollider, kRead | kOptional)
                           .Declare(e_ctResourceStore, kRead | kOptional)
                           .Declare(e_ctPlayerController, kRead | kOptional)
                           .Declare(e_ctAudioComponent, kWrite | kOptional, 5);
    }
};
} // namespace Testing
