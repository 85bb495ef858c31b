-- The duck boss in its three stages. In the first, its agent finds the nearest player, turns to
-- it and asks its weapons for a slam and then a splash. In the second it calls and slams the
-- ground, sending out a ring of waves. In the third it paces, sweeps small waves across its front
-- and jumps, sending fans of big waves where it lands.

-- Changes the owner's component that get finds; fails without one.
local function ChangeOwner(lb, get, change)
  local bb = lb:Get('blackboard')
  local part = get(bb:Get('owner'), bb)
  if part then
    change(part)
  end
  lb:Set('status', part and Status.BH_SUCCESS or Status.BH_FAILURE)
end

-- Asks the agent's weapons for an attack of the slot.
function DuckAskForSlam(lb)
  ChangeOwner(lb, GetInventory, function(inventory) inventory:Set('currentAttackType', AttackType.e_atLight) end)
end

function DuckAskForSplash(lb)
  ChangeOwner(lb, GetInventory, function(inventory) inventory:Set('currentAttackType', AttackType.e_atHeavy) end)
end

-- Turns the boss round, so that its next walk goes back the way it came.
function DuckTurnAround(lb)
  ChangeOwner(lb, GetCharacterController, function(controller)
    local right = controller:Get('right')
    right[1] = -right[1]
    right[2] = -right[2]
    controller:Set('right', right)
  end)
end

-- Jumps, falls back and waits until it is down.
local function Leap()
  return { 'DuckBossStage3Jump', 'DuckBossStage3WaitForGround', 'DuckBossStage3Fall', 'DuckBossStage3WaitForGround' }
end

local function Steps(...)
  local steps = {}
  for _, part in ipairs({ ... }) do
    for _, step in ipairs(part) do
      table.insert(steps, step)
    end
  end
  return steps
end

function Create()
  -- The first stage's agent and its two weapons
  SequenceTree('DuckStage1', {
    'FindClosestPlayer', 'FaceTarget', LuaStep('DuckAskForSlam'), WaitStep(2.5), LuaStep('DuckAskForSplash'),
    WaitStep(3) })
  SequenceTree('DuckSlam', {
    'SetRateOfFireStart', 'FullyLockEntity', 'PerformAnimationAttack', 'WaitForCooldown', 'DuckBossStage1Slam',
    'UnlockEntity', 'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })
  SequenceTree('DuckSplash', {
    'SetRateOfFireStart', 'FullyLockEntity', 'PerformAnimationSpecial', 'WaitForCooldown', 'CreateSplashDamage',
    'UnlockEntity', 'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })

  -- The second stage: a call, then the slam with its ring
  SequenceTree('DuckStage2', { 'DuckBossStage3AttackQuack', WaitStep(0.75), 'DuckBossStage2Slam', WaitStep(2.5) })

  -- The third stage: a walk, two sweeps, and two jumps with a fan each
  SequenceTree('DuckStage3', Steps(
    { 'DuckBossStage3MoveAnimation', WaitStep(1.5), 'DuckBossStage3StopAnimation', LuaStep('DuckTurnAround'),
      'DuckBossStage3AttackQuack', 'DuckBossStage3SmallWaveA', WaitStep(0.5),
      'DuckBossStage3AttackQuack', 'DuckBossStage3SmallWaveB', WaitStep(0.5), 'DuckBossStage3LongQuack' },
    Leap(), { 'DuckBossStage3SlamA', WaitStep(0.75) },
    Leap(), { 'DuckBossStage3SlamB', WaitStep(1.5) }))
end
