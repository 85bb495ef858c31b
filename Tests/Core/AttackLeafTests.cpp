// The leaves that lock characters and spawn damage: colliders in front of and under the owner,
// fired and lobbed projectiles, the camera shake; and what every weapon leaf does when a field,
// a component or a prototype is missing.

#include "Tests/Core/LeafTestSupport.h"

#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace
{
using Testing::LeafAgent;
using Testing::SameRotation;

// Each test arms an agent, runs leaves by name and then looks at the clones they made and at the
// components of the owner.
class AttackLeaves : public Testing::LeafTest
{
protected:
    /// An enemy holding a sword: an AI's weapon.
    LeafAgent& ArmedEnemy() { return Wield(Clone("ENEMY"), Clone("SWORD")); }
    // Expects exactly one clone of the prototype. With several, the test is marked as failed and
    // the last one is returned; with none, the result is null.
    Entity* OnlyClone(const char* prototype)
    {
        const std::vector<Entity*> clones = ClonesOf(prototype);
        EXPECT_EQ(clones.size(), 1u) << prototype;
        return clones.empty() ? nullptr : clones.back();
    }
};

// glm::angleAxis takes radians and a unit axis, so the degrees are converted here and callers pass
// axes of length 1.
glm::quat About(float degrees, const glm::vec3& axis)
{
    return glm::angleAxis(glm::radians(degrees), axis);
}

TEST_F(AttackLeaves, LocksSetAndUnlockClearsTheOwnersFlags)
{
    LeafAgent& knight = ArmedKnight();
    CharacterController& controller = Part<CharacterController>(knight.blackboard.owner);
    // The three locks are run one after another without an unlock between them, so the check below
    // also shows that a later lock leaves the earlier flags set.
    EXPECT_EQ(knight.Run("LockEntityPosition"), BT::BH_SUCCESS);
    EXPECT_EQ(knight.Run("FullyLockEntity"), BT::BH_SUCCESS);
    EXPECT_EQ(knight.Run("LockPlayerInput"), BT::BH_SUCCESS);
    EXPECT_TRUE(controller.positionLock && controller.fullyLocked && controller.lockPlayerInput);
    // A single unlock has to clear the flags of all three lock leaves.
    EXPECT_EQ(knight.Run("UnlockEntity"), BT::BH_SUCCESS);
    EXPECT_FALSE(controller.positionLock || controller.fullyLocked || controller.lockPlayerInput);
}

TEST_F(AttackLeaves, CollidersAndShotsStandInFrontOfTheOwnerAndFaceItsWay)
{
    // The shot's turn is a quarter turn about x, then the yaw of the facing about z
    struct Case
    {
        glm::vec2 facing;
        // The angle in degrees that turns (0, -1) about z into the facing: 90 takes it to (1, 0),
        // 180 to (0, 1) and -90 to (-1, 0).
        float yaw;
    } cases[] = {{{1, 0}, 90}, {{0, -1}, 0}, {{0, 1}, 180}, {{-1, 0}, -90}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.facing.x << "," << c.facing.y);
        LeafAgent& knight = ArmedKnight();
        Entity* owner = knight.blackboard.owner;
        Part<CharacterController>(owner).direction = c.facing;
        // 30 degrees matches none of the yaws in the table, so a collider turned along the facing,
        // or a shot turned like its owner, would fail the comparison.
        const glm::quat ownerTurn = About(30, {0, 0, 1});
        Part<Transform>(owner).rotation = ownerTurn;
        const glm::vec3 at = Part<Transform>(owner).pos;

        // The collider 4 ahead at the owner's height, turned as the owner, with the weapon's damage
        ASSERT_EQ(knight.Run("DamageColliderInFront"), BT::BH_SUCCESS);
        Entity* hitbox = OnlyClone("HITBOX");
        // For the facing (1, 0) this is the owner's position plus (4, 0, 0). The numbers are
        // compared exactly, without a tolerance.
        EXPECT_EQ(Part<Transform>(hitbox).pos, at + glm::vec3(c.facing * 4.0f, 0.0f));
        EXPECT_TRUE(SameRotation(Part<Transform>(hitbox).rotation, ownerTurn));
        EXPECT_EQ(Part<Explode>(hitbox).damage, 10);

        // The shot 2 ahead at nozzle height, flying along the facing
        ASSERT_EQ(knight.Run("FireProjectileInFront"), BT::BH_SUCCESS);
        Entity* arrow = OnlyClone("ARROW");
        EXPECT_EQ(Part<Transform>(arrow).pos, at + glm::vec3(c.facing * 2.0f, 0.75f));
        // A quaternion product applies its right factor first, so the quarter turn about x comes
        // before the yaw. Swapping the factors gives another rotation.
        const glm::quat upright = About(c.yaw, {0, 0, 1}) * About(90, {1, 0, 0});
        EXPECT_TRUE(SameRotation(Part<Transform>(arrow).rotation, upright));
        EXPECT_NEAR(glm::length(Part<Transform>(arrow).rotation), 1.0f, 1e-6f);
        EXPECT_EQ(Part<Move>(arrow).direction, glm::vec3(c.facing, 0.0f));
        EXPECT_EQ(Part<Explode>(arrow).damage, 10);
        // Emptying the list of created ids lets OnlyClone find exactly one clone of each prototype
        // again in the next case.
        Singleton<CreateEntity>()->entityIds.clear();
    }
}

TEST_F(AttackLeaves, ALobDrawsXThenYAndAimsAtTheTargetsFeet)
{
    Entity* player = Clone("PLAYER");
    struct Case
    {
        const char* what;
        unsigned target;
        // How far the aim lies below targetPos. A target id that belongs to a living entity lowers
        // it by 2.2 to reach the feet; id 0 leaves the height as it is.
        float lowered;
    } cases[] = {{"live target", player->GetId(), 2.2f}, {"no target", 0, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LeafAgent& enemy = ArmedEnemy();
        Entity* owner = enemy.blackboard.owner;
        Part<Transform>(owner).pos = {1, 2, 3};
        Part<CharacterController>(owner).direction = {0, 1};
        AIComponent& ai = Part<AIComponent>(owner);
        ai.targetPos = {30, 40, 1};
        ai.targetID = c.target;

        // The same seed gives the same numbers again, so r1 and r2 are the first two values the
        // leaf will draw after the second srand. Another call to rand in the leaf ahead of these
        // two would shift them and break the expected aim.
        std::srand(7);
        const int r1 = std::rand();
        const int r2 = std::rand();
        // The remainder is 0 to 99, so the offset runs from -4 to 3.92. A remainder of 50 gives 50
        // / 12.5 - 4 = 0, which is no offset. The first draw moves x and the second moves y.
        const glm::vec3 aim(30.0f + static_cast<float>(r1 % 100) / 12.5f - 4.0f,
                            40.0f + static_cast<float>(r2 % 100) / 12.5f - 4.0f, 1.0f - c.lowered);
        std::srand(7);
        ASSERT_EQ(enemy.Run("LobProjectile"), BT::BH_SUCCESS);

        Entity* shot = OnlyClone("ARROW");
        // The owner stands at (1, 2, 3) and faces +y: 2 ahead makes y 4, and the nozzle height of
        // 0.75 makes z 3.75.
        EXPECT_EQ(Part<Transform>(shot).pos, glm::vec3(1, 4, 3.75f));
        const Move& move = Part<Move>(shot);
        EXPECT_EQ(move.movementType, e_projectileLob);
        // The direction stays the owner's facing even though the target lies elsewhere; the aim
        // travels in targetPos.
        EXPECT_EQ(move.direction, glm::vec3(0, 1, 0));
        EXPECT_EQ(move.targetPos, aim);
        EXPECT_EQ(Part<Explode>(shot).damage, 10);
        EXPECT_EQ(Part<Explode>(shot).expireTime, 1.5f);

        // The indicator waits where the shot lands for as long as it flies
        Entity* landing = OnlyClone("LANDING");
        EXPECT_EQ(Part<Transform>(landing).pos, aim);
        EXPECT_EQ(Part<Explode>(landing).expireTime, 1.5f);
        Singleton<CreateEntity>()->entityIds.clear();
    }
}

TEST_F(AttackLeaves, ALandingIndicatorWithoutItsPartsIsReportedAndLeftAlone)
{
    struct Case
    {
        const char* indicator;
        // The text of the failed condition, exactly as the assert reports it. It has to change
        // together with the condition in the leaf.
        const char* report;
    } cases[] = {{"BARE", "indicatorExplode && \"Better have an explode\""}, {"FLASH", "indicatorTrans"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.indicator);
        LeafAgent& enemy = ArmedEnemy();
        // Despite its name, this field holds the prototype of the landing indicator. The shot
        // itself still comes from ARROW, as the count at the end of the loop shows.
        enemy.blackboard.weapon->lobProjectilDef = D().GetEntityDef(c.indicator);
        Part<AIComponent>(enemy.blackboard.owner).targetPos = {30, 40, 1};
        EXPECT_EQ(enemy.Run("LobProjectile"), BT::BH_SUCCESS);
        EXPECT_TRUE(Expect(c.report));
        // Expect has taken the expected report out of the recorder, so an empty list means that
        // nothing else was reported.
        EXPECT_TRUE(m_asserts.Reports().empty());

        Entity* indicator = OnlyClone(c.indicator);
        // The two prototypes lack different parts, so each part is checked where it exists. It
        // must still have its initial values, since the leaf may not fill in half an indicator.
        if (const Transform* transform = indicator->GetComponent<Transform>())
        {
            EXPECT_EQ(transform->pos, glm::vec3(0));
        }
        if (const Explode* explode = indicator->GetComponent<Explode>())
        {
            EXPECT_EQ(explode->expireTime, 0.0f);
        }
        EXPECT_EQ(ClonesOf("ARROW").size(), 1u);
        Singleton<CreateEntity>()->entityIds.clear();
    }
}

TEST_F(AttackLeaves, SplashDamageLiesUnderTheOwnerAndRaisesDustLowDown)
{
    // The owner's collider is 1.25 wide and 2 high: the splash goes down by its width
    struct Case
    {
        float ownerZ;
        float splashZ;
        bool dust;
    } cases[] = {{5.0f, 3.75f, false}, {4.25f, 3.0f, false}, {4.0f, 2.75f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ownerZ);
        LeafAgent& knight = ArmedKnight();
        Transform& owner = Part<Transform>(knight.blackboard.owner);
        owner.pos.z = c.ownerZ;
        // A turn other than the identity shows that the splash takes over the rotation of its
        // owner.
        owner.rotation = About(45, {0, 0, 1});
        ASSERT_EQ(knight.Run("CreateSplashDamage"), BT::BH_SUCCESS);

        Entity* splash = OnlyClone("HITBOX");
        // x and y are those the knight already has; just z was set by the case.
        EXPECT_EQ(Part<Transform>(splash).pos, glm::vec3(10, 20, c.splashZ));
        EXPECT_TRUE(SameRotation(Part<Transform>(splash).rotation, owner.rotation));
        EXPECT_EQ(Part<Explode>(splash).damage, 10);
        const std::vector<Entity*> dust = ClonesOf("EMITTER_DUCK_SLAM_DUST");
        ASSERT_EQ(dust.size(), c.dust ? 1u : 0u);
        if (c.dust)
        {
            EXPECT_EQ(Part<Transform>(dust[0]).pos, glm::vec3(10, 20, c.splashZ));
        }
        Singleton<CreateEntity>()->entityIds.clear();
    }
}

TEST_F(AttackLeaves, CameraShakeStartsAShakeAndPlaysTheSlam)
{
    CameraShakeComponent& shake = *Singleton<CameraShakeComponent>();
    // Set beforehand so that the check below proves the leaf resets the flag, and not merely that
    // it was false from the start.
    shake.isShaking = true;
    LeafAgent& knight = ArmedKnight();
    EXPECT_EQ(knight.Run("CameraShake"), BT::BH_SUCCESS);
    EXPECT_EQ(shake.timer, 1.0f);
    EXPECT_EQ(shake.amplitude, 1.0f);
    EXPECT_EQ(shake.frequency, 30.0f);
    EXPECT_FALSE(shake.isShaking);
    EXPECT_EQ(Singleton<GlobalAudio>()->sfxQueue, std::vector<SFX_Event>{PLAY_BOSS_FROG_SLAM_ATTACK_HIT});
}

// Without a weapon (as in the trees of bosses and AI agents) or with a prototype that lacks a part,
// a leaf fails and leaves everything as it was.
TEST_F(AttackLeaves, WithoutWhatTheyNeedTheLeavesFailAndChangeNothing)
{
    const char* const weaponLeaves[] = {"WaitForCooldown",
                                        "IsWeaponOnCooldown",
                                        "SetRateOfFireStart",
                                        "WaitForWeaponCooldown",
                                        "SetWeaponShootingDone",
                                        "DamageColliderInFront",
                                        "FireProjectileInFront",
                                        "LobProjectile",
                                        "CreateSplashDamage",
                                        "KnightWaitForRelease",
                                        "KnightSpecialAttack",
                                        "KnightHeavyDamageColliderInFront",
                                        "ArcherSpecialAttack",
                                        "ArcherHeavyProjectile",
                                        "NinjaHeavyProjectile",
                                        "NinjaSpecialAttack",
                                        "WaitForNinjaSpecialCooldown"};
    LeafAgent& enemy = EnemyAgent();
    // A copy, not a reference, so it keeps the position from before the leaves ran for the
    // comparison at the end.
    const Transform before = Part<Transform>(enemy.blackboard.owner);
    for (const char* tree : weaponLeaves)
        EXPECT_EQ(enemy.Run(tree), BT::BH_FAILURE) << tree;

    // Prototypes without the parts the leaves write
    LeafAgent& knight = ArmedKnight();
    Weapon& weapon = *knight.blackboard.weapon;
    // With BARE in all three fields there is a prototype to clone, but it has no parts to write
    // to. This is a different failure from the missing weapon above.
    weapon.damageColliderDef = weapon.projectileDef = weapon.heavyChannellingDef = D().GetEntityDef("BARE");
    weapon.chargedParticleDef = nullptr;
    knight.blackboard.inventory->currentAttackType = e_atHeavy;
    for (const char* tree :
         {"DamageColliderInFront", "FireProjectileInFront", "CreateSplashDamage", "KnightWaitForRelease",
          "KnightSpecialAttack", "KnightHeavyDamageColliderInFront", "ArcherSpecialAttack",
          "ArcherHeavyProjectile", "NinjaHeavyProjectile"})
        EXPECT_EQ(knight.Run(tree), BT::BH_FAILURE) << tree;

    // An AI's lob without its AIComponent, and an owner without a CharacterController
    weapon.projectileDef = D().GetEntityDef("ARROW");
    // With the projectile prototype whole again, the missing AIComponent is what makes the lob
    // fail.
    EXPECT_EQ(knight.Run("LobProjectile"), BT::BH_FAILURE);
    // Just the blackboard's owner is swapped. The weapon keeps its own owner, which is why the
    // checks below go through weapon.owner.
    knight.blackboard.owner = Clone("PLAYER");
    for (const char* tree : {"LockEntityPosition", "UnlockEntity", "FireProjectileInFront"})
        EXPECT_EQ(knight.Run(tree), BT::BH_FAILURE) << tree;

    // These checks cover side effects that a leaf could leave behind before it fails: cooldown,
    // charging, invincibility, a position change, animation requests and queued destruction.
    EXPECT_EQ(weapon.cooldownLeft, 0.0f);
    EXPECT_FALSE(weapon.charging);
    EXPECT_EQ(Part<ResourceStore>(weapon.owner).invincible, 0);
    EXPECT_EQ(Part<Transform>(enemy.blackboard.owner).pos, before.pos);
    EXPECT_TRUE(Part<AnimationController>(weapon.owner).requests.empty());
    EXPECT_TRUE(DestroyQueue().empty());
    EXPECT_TRUE(ClonesOf("HITBOX").empty());
    // Although BARE was the prototype to clone, a failed leaf may not leave such a clone behind.
    EXPECT_TRUE(ClonesOf("BARE").empty());
    EXPECT_TRUE(ClonesOf("ARROW").empty());
}
} // namespace
