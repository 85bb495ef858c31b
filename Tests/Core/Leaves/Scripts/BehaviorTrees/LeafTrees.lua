-- Trees of the leaf tests. Every leaf also has a tree of its own name that holds only it, so a
-- test runs one leaf as a tree runs it.

local leaves = {
  'WaitForCooldown', 'WaitForNinjaSpecialCooldown', 'IsWeaponOnCooldown',
  'SetRateOfFireCharging', 'SetRateOfFireStart', 'SetRateOfFireCooldown',
  'PerformAnimationAttack', 'PerformAnimationCharge', 'PerformAnimationChargeHold',
  'PerformAnimationRelease', 'PerformAnimationSpecial', 'ResetAnimation',
  'LockEntityPosition', 'FullyLockEntity', 'LockPlayerInput', 'UnlockEntity',
  'DamageColliderInFront', 'FireProjectileInFront', 'LobProjectile',
  'SetWeaponShootingDone', 'EndAttackSequence',
  'KnightWaitForRelease', 'KnightSpecialAttack', 'KnightHeavyDamageColliderInFront',
  'ArcherSpecialAttack', 'ArcherWaitForRelease', 'ArcherHeavyProjectile',
  'NinjaHeavyProjectile', 'NinjaWaitForRelease', 'NinjaSpecialAttack',
  'ProjectileSeekTarget', 'ProjectileFindNewTarget', 'FindClosestPlayer', 'FindFurthestPlayer',
  'WaitForWeaponCooldown', 'FaceTarget', 'CreateSplashDamage', 'CameraShake',
  'DuckBossStage1Slam', 'DuckBossStage2Slam', 'DuckBossStage3SmallWaveA', 'DuckBossStage3SmallWaveB',
  'DuckBossStage3AttackQuack', 'DuckBossStage3LongQuack', 'DuckBossStage3MoveAnimation',
  'DuckBossStage3StopAnimation', 'DuckBossStage3Jump', 'DuckBossStage3Fall', 'DuckBossStage3WaitForGround',
  'DuckBossStage3SlamA', 'DuckBossStage3SlamB',
  'SetRotateTargetLeft', 'SetRotateTargetRight', 'StopRotateTargetLeft', 'StopRotateTargetRight',
  'WaitForLeftHand', 'WaitForRightHand', 'EyeRandomLook', 'ClearLeftTarget', 'ClearRightTarget',
  'SetLeftHandTarget', 'SetRightHandTarget', 'TrackTargetUnderneath', 'LeftHandSlam', 'RightHandSlam',
  'FrogBossHandSlam', 'FrogBossHandRise', 'LeftHandComplete', 'RightHandComplete',
  'MoveToLeftEye', 'MoveToRightEye', 'MoveToRandomLocationLeft', 'MoveToRandomLocationRight',
}

local function Tree(name, children)
  BeginBT(name)
  AddCompositeNode('Sequence')
  for _, child in ipairs(children) do
    AddLeafNode(child)
  end
  EndNode()
  EndBT()
end

function Create()
  for _, leaf in ipairs(leaves) do
    Tree(leaf, { leaf })
  end

  -- A light attack: start-up with the swing, the hit, the cooldown, done
  Tree('LightAttack', { 'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown',
                        'DamageColliderInFront', 'SetRateOfFireCooldown', 'WaitForCooldown',
                        'SetWeaponShootingDone' })
  -- Heavy attacks: the charge loaded, held until released, then the charged blow
  Tree('KnightHeavy', { 'SetRateOfFireCharging', 'KnightWaitForRelease', 'KnightHeavyDamageColliderInFront' })
  Tree('ArcherHeavy', { 'SetRateOfFireCharging', 'ArcherWaitForRelease', 'ArcherHeavyProjectile' })
  Tree('NinjaHeavy', { 'SetRateOfFireCharging', 'NinjaWaitForRelease', 'NinjaHeavyProjectile' })
  -- Special attacks with their phase loaded first
  Tree('KnightDash', { 'SetRateOfFireStart', 'KnightSpecialAttack' })
  Tree('NinjaVanish', { 'SetRateOfFireCooldown', 'NinjaSpecialAttack', 'WaitForNinjaSpecialCooldown' })
  -- A homing shot: search, seek, search again
  Tree('Homing', { 'ProjectileFindNewTarget', 'ProjectileSeekTarget' })
end
