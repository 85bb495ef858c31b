#pragma once
// The node types tree scripts name: one row per registration, in registration order, as
// X("registered name", node class). A later row of a name replaces the earlier one's creator.
// The game's leaves follow the composites and the decorator; SetRateOfFire's argument indexes
// Weapon::rateOfFire, and "PerformAnimationRelease" makes the node type of "PerformAnimationAttack".

#include "Core/BTNodes.h"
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
    X("CameraShake", BT::FunctionNode<CameraShake>)
