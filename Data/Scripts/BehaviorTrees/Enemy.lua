-- The enemies: each finds the closest player and turns to it. The lobber throws shots at it from
-- where it stands; the brawler walks up to it and swipes. An agent's tree aims and chooses the
-- attack; its weapon's tree attacks, as a player's weapon does.

-- The agent's owner, its AI component and the Transform of the target its search found (nil
-- when the target is gone).
local function Target(bb)
  local owner = bb:Get('owner')
  local ai = GetAIComponent(owner, bb)
  local target = ai and LookUpEntity(ai:Get('targetID'))
  return owner, ai, target and GetTransformConst(target, bb)
end

-- Aims at the target the search found and asks for the light attack.
function AimAtTarget(lb)
  local bb = lb:Get('blackboard')
  local owner, ai, at = Target(bb)
  local inventory = GetInventory(owner, bb)
  if not at or not inventory then
    lb:Set('status', Status.BH_FAILURE)
    return
  end
  ai:Set('targetPos', at:Get('pos'))
  inventory:Set('currentAttackType', AttackType.e_atLight)
  lb:Set('status', Status.BH_SUCCESS)
end

-- Walks towards the target the search found, or, once within reach, stands and asks for the
-- swipe. The brawler's own axes are the world's, so its move inputs are the direction itself.
function BrawlerChaseOrSwipe(lb)
  local bb = lb:Get('blackboard')
  local owner, ai, at = Target(bb)
  local here = GetTransformConst(owner, bb)
  local controller = GetCharacterController(owner, bb)
  local inventory = GetInventory(owner, bb)
  if not at or not here or not controller or not inventory then
    lb:Set('status', Status.BH_FAILURE)
    return
  end
  local to, from = at:Get('pos'), here:Get('pos')
  local dx, dy = to[1] - from[1], to[2] - from[2]
  local distance = math.sqrt(dx * dx + dy * dy)
  if distance > ai:Get('attackRange') then
    controller:Set('moveForward', dy / distance)
    controller:Set('moveRight', dx / distance)
  else
    controller:Set('moveForward', 0)
    controller:Set('moveRight', 0)
    inventory:Set('currentAttackType', AttackType.e_atLight)
  end
  lb:Set('status', Status.BH_SUCCESS)
end

function Create()
  -- A search takes a scan, so it fails until the scan is answered and the tree starts over
  SequenceTree('EnemyLobber', { 'FindClosestPlayer', 'FaceTarget', LuaStep('AimAtTarget'), WaitStep(0.5) })
  SequenceTree('EnemyLob', {
    'LobProjectile', 'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown',
    'SetWeaponShootingDone' })

  SequenceTree('EnemyBrawler', { 'FindClosestPlayer', 'FaceTarget', LuaStep('BrawlerChaseOrSwipe'), WaitStep(0.1) })
  SequenceTree('EnemySwipe', {
    'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown', 'DamageColliderInFront',
    'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown', 'SetWeaponShootingDone' })
end
