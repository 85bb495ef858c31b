#pragma once
// The node types tree scripts name: one row per registration, in registration order, as
// X("registered name", node class). A later row of a name replaces the earlier one's creator.
// The game's leaves follow the composites and the decorator; SetRateOfFire's argument indexes
// Weapon::rateOfFire, "PerformAnimationRelease" makes the node type of "PerformAnimationAttack",
// and "FrogBossHandRise" is registered twice with one creator, so 80 rows give 79 names.

#include "Core/BTNodes.h"
#include "Game/BossBehaviors.h"
#include "Game/WeaponBehaviors.h"

#define PT_BT_NODE_CATALOGUE(X)                                                                              \
    X("Sequence", BT::TComposite<BT::Sequence>)                                                              \
    X("LoopSequence", BT::TComposite<BT::LoopSequence>)                                                      \
    X("Selector", BT::TComposite<BT::Selector>)                                                              \
    X("RandomSelector", BT::TComposite<BT::RandomSelector>)                                                  \
    X("ActiveSelector", BT::TComposite<BT::ActiveSelector>)                                                  \
    X("Negate", BT::TDecorator<BT::Negate>)                                                                  \
    X("WaitForCooldown", BT::TNode<WaitForCooldown>)                                                         \
    X("WaitForNinjaSpecialCooldown", BT::TNode<WaitForNinjaSpecialCooldown>)                                 \
    X("IsWeaponOnCooldown", BT::FunctionNode<IsWeaponOnCooldown>)                                            \
    X("SetRateOfFireCharging", BT::FunctionNode<SetRateOfFire<0>>)                                           \
    X("SetRateOfFireStart", BT::FunctionNode<SetRateOfFire<1>>)                                              \
    X("SetRateOfFireCooldown", BT::FunctionNode<SetRateOfFire<2>>)                                           \
    X("PerformAnimationAttack", BT::TNode<PerformAnimation<e_attackSwing>>)                                  \
    X("PerformAnimationCharge", BT::TNode<PerformAnimation<e_attackCharge>>)                                 \
    X("PerformAnimationChargeHold", BT::TNode<PerformAnimation<e_attackChargeHold>>)                         \
    X("PerformAnimationRelease", BT::TNode<PerformAnimation<e_attackSwing>>)                                 \
    X("PerformAnimationSpecial", BT::TNode<PerformAnimation<e_attackSpecial>>)                               \
    X("ResetAnimation", BT::TNode<PerformAnimation<e_idle>>)                                                 \
    X("LockEntityPosition", BT::FunctionNode<LockEntityPosition>)                                            \
    X("FullyLockEntity", BT::FunctionNode<FullyLockEntity>)                                                  \
    X("LockPlayerInput", BT::FunctionNode<LockPlayerInput>)                                                  \
    X("UnlockEntity", BT::FunctionNode<UnlockEntity>)                                                        \
    X("DamageColliderInFront", BT::FunctionNode<DamageColliderInFront>)                                      \
    X("FireProjectileInFront", BT::FunctionNode<FireProjectileInFront>)                                      \
    X("LobProjectile", BT::FunctionNode<LobProjectile>)                                                      \
    X("SetWeaponShootingDone", BT::FunctionNode<SetWeaponShootingDone>)                                      \
    X("EndAttackSequence", BT::FunctionNode<EndAttackSequence>)                                              \
    X("KnightWaitForRelease", BT::TNode<KnightWaitForRelease>)                                               \
    X("KnightSpecialAttack", BT::TNode<KnightSpecialAttack>)                                                 \
    X("KnightHeavyDamageColliderInFront", BT::FunctionNode<KnightHeavyDamageColliderInFront>)                \
    X("ArcherSpecialAttack", BT::FunctionNode<ArcherSpecialAttack>)                                          \
    X("ArcherWaitForRelease", BT::TNode<ArcherWaitForRelease>)                                               \
    X("ArcherHeavyProjectile", BT::FunctionNode<ArcherHeavyProjectile>)                                      \
    X("NinjaHeavyProjectile", BT::FunctionNode<NinjaHeavyProjectile>)                                        \
    X("NinjaWaitForRelease", BT::TNode<NinjaWaitForRelease>)                                                 \
    X("NinjaSpecialAttack", BT::FunctionNode<NinjaSpecialAttack>)                                            \
    X("ProjectileSeekTarget", BT::FunctionNode<ProjectileSeekTarget>)                                        \
    X("ProjectileFindNewTarget", BT::FunctionNode<ProjectileFindNewTarget>)                                  \
    X("FindClosestPlayer", BT::FunctionNode<FindClosestPlayer>)                                              \
    X("FindFurthestPlayer", BT::FunctionNode<FindFurthestPlayer>)                                            \
    X("WaitForWeaponCooldown", BT::FunctionNode<WaitForWeaponCooldown>)                                      \
    X("FaceTarget", BT::FunctionNode<FaceTarget>)                                                            \
    X("CreateSplashDamage", BT::FunctionNode<CreateSplashDamage>)                                            \
    X("DuckBossStage1Slam", BT::FunctionNode<DuckBossStage1Slam>)                                            \
    X("DuckBossStage2Slam", BT::FunctionNode<DuckBossStage2Slam>)                                            \
    X("CameraShake", BT::FunctionNode<CameraShake>)                                                          \
    X("SetRotateTargetLeft", BT::FunctionNode<SetRotateTargetLeft>)                                          \
    X("SetRotateTargetRight", BT::FunctionNode<SetRotateTargetRight>)                                        \
    X("StopRotateTargetLeft", BT::TNode<StopRotateTargetLeft>)                                               \
    X("StopRotateTargetRight", BT::TNode<StopRotateTargetRight>)                                             \
    X("WaitForLeftHand", BT::FunctionNode<WaitForLeftHand>)                                                  \
    X("WaitForRightHand", BT::FunctionNode<WaitForRightHand>)                                                \
    X("EyeRandomLook", BT::FunctionNode<EyeRandomLook>)                                                      \
    X("SetLeftHandTarget", BT::FunctionNode<SetLeftHandTarget>)                                              \
    X("SetRightHandTarget", BT::FunctionNode<SetRightHandTarget>)                                            \
    X("TrackTargetUnderneath", BT::TNode<TrackTargetUnderneath>)                                             \
    X("LeftHandSlam", BT::FunctionNode<LeftHandSlam>)                                                        \
    X("RightHandSlam", BT::FunctionNode<RightHandSlam>)                                                      \
    X("FrogBossHandSlam", BT::TNode<FrogBossHandSlam>)                                                       \
    X("FrogBossHandRise", BT::TNode<FrogBossHandRise>)                                                       \
    X("ClearLeftTarget", BT::FunctionNode<ClearLeftTarget>)                                                  \
    X("ClearRightTarget", BT::FunctionNode<ClearRightTarget>)                                                \
    X("FrogBossHandRise", BT::TNode<FrogBossHandRise>)                                                       \
    X("LeftHandComplete", BT::FunctionNode<LeftHandComplete>)                                                \
    X("RightHandComplete", BT::FunctionNode<RightHandComplete>)                                              \
    X("MoveToLeftEye", BT::TNode<MoveToLeftEye>)                                                             \
    X("MoveToRightEye", BT::TNode<MoveToRightEye>)                                                           \
    X("MoveToRandomLocationLeft", BT::FunctionNode<MoveToRandomLocationLeft>)                                \
    X("MoveToRandomLocationRight", BT::FunctionNode<MoveToRandomLocationRight>)                              \
    X("DuckBossStage3SmallWaveA", BT::TNode<DuckBossStage3SmallWaveA>)                                       \
    X("DuckBossStage3SmallWaveB", BT::TNode<DuckBossStage3SmallWaveB>)                                       \
    X("DuckBossStage3AttackQuack", BT::FunctionNode<DuckBossStage3AttackQuack>)                              \
    X("DuckBossStage3LongQuack", BT::FunctionNode<DuckBossStage3LongQuack>)                                  \
    X("DuckBossStage3MoveAnimation", BT::FunctionNode<DuckBossStage3MoveAnimation>)                          \
    X("DuckBossStage3StopAnimation", BT::FunctionNode<DuckBossStage3StopAnimation>)                          \
    X("DuckBossStage3Jump", BT::FunctionNode<DuckBossStage3Jump>)                                            \
    X("DuckBossStage3Fall", BT::FunctionNode<DuckBossStage3Fall>)                                            \
    X("DuckBossStage3WaitForGround", BT::FunctionNode<DuckBossStage3WaitForGround>)                          \
    X("DuckBossStage3SlamA", BT::FunctionNode<DuckBossStage3SlamA>)                                          \
    X("DuckBossStage3SlamB", BT::FunctionNode<DuckBossStage3SlamB>)
