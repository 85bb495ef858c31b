-- The ninja's four weapons: a star, the charged star, the vanishing trick and a flurry. Each ends
-- by letting go of a held attack, so one press makes one attack.

function Create()
  -- Thrown after the start-up, then the cooldown
  SequenceTree('NinjaLight', {
    'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown', 'FireProjectileInFront',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })

  -- Standing still, the star charges while the attack is held; it goes through as many as the charge
  SequenceTree('NinjaHeavy', {
    'SetRateOfFireCharging', 'PerformAnimationCharge', 'PerformAnimationChargeHold', 'LockEntityPosition',
    'NinjaWaitForRelease', 'UnlockEntity', 'PerformAnimationRelease', 'NinjaHeavyProjectile',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'ResetAnimation', 'WaitForWeaponCooldown',
    'SetWeaponShootingDone' })

  -- Unseen by enemies for the channelling time, while the cooldown runs
  SequenceTree('NinjaSpecial', {
    'SetRateOfFireCooldown', 'PerformAnimationSpecial', 'NinjaSpecialAttack', 'WaitForNinjaSpecialCooldown',
    'WaitForWeaponCooldown', 'SetWeaponShootingDone' })

  -- Three stars in quick succession
  SequenceTree('NinjaFlurry', {
    'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown',
    RepeatSteps(3, { 'FireProjectileInFront', WaitStep(0.1) }),
    'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })
end
