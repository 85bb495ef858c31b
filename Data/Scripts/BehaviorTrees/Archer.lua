-- The archer's four weapons: an arrow, the charged arrow, the homing special shot and a volley.
-- Each ends by letting go of a held attack, so one press makes one attack.

function Create()
  -- Drawn during the start-up, loosed, then the cooldown
  SequenceTree('ArcherLight', {
    'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown', 'FireProjectileInFront',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })

  -- Standing still, the bow charges while the attack is held; the arrow flies as far as the charge
  SequenceTree('ArcherHeavy', {
    'SetRateOfFireCharging', 'PerformAnimationCharge', 'PerformAnimationChargeHold', 'LockEntityPosition',
    'ArcherWaitForRelease', 'UnlockEntity', 'PerformAnimationRelease', 'ArcherHeavyProjectile',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'ResetAnimation', 'WaitForWeaponCooldown',
    'SetWeaponShootingDone' })

  -- A shot from the archer's own place, which the projectile's tree steers from enemy to enemy
  SequenceTree('ArcherSpecial', {
    'SetRateOfFireStart', 'PerformAnimationSpecial', 'WaitForCooldown', 'ArcherSpecialAttack',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })

  -- Three arrows in quick succession
  SequenceTree('ArcherVolley', {
    'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown',
    RepeatSteps(3, { 'FireProjectileInFront', WaitStep(0.1) }),
    'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })
end
