-- The knight's four weapons: the sword's swing, the charged swing, the dash and the slam. Each
-- ends by letting go of a held attack, so one press makes one attack.

function Create()
  -- Start-up with the swing, the hit in front, the cooldown
  SequenceTree('KnightLight', {
    'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown', 'DamageColliderInFront',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })

  -- Standing still, the sword charges while the attack is held; the swing is as big as the charge
  SequenceTree('KnightHeavy', {
    'SetRateOfFireCharging', 'PerformAnimationCharge', 'PerformAnimationChargeHold', 'LockEntityPosition',
    'KnightWaitForRelease', 'UnlockEntity', 'PerformAnimationRelease', 'KnightHeavyDamageColliderInFront',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'ResetAnimation', 'WaitForWeaponCooldown',
    'SetWeaponShootingDone' })

  -- A dash along the facing for the start-up time, invincible, with a hit box in front
  SequenceTree('KnightSpecial', {
    'SetRateOfFireStart', 'PerformAnimationSpecial', 'KnightSpecialAttack', 'SetRateOfFireCooldown',
    'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })

  -- Rooted to the spot, a blow to the ground that hurts all around
  SequenceTree('KnightSlam', {
    'SetRateOfFireStart', 'FullyLockEntity', 'PerformAnimationSpecial', 'WaitForCooldown', 'CreateSplashDamage',
    'UnlockEntity', 'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown',
    'SetWeaponShootingDone' })
end
