-- An enemy that finds the closest player, turns to it and lobs shots at it. Its agent's tree
-- aims and chooses the attack; its weapon's tree throws, as a player's weapon does.

-- Aims at the target the search found and asks for the light attack.
function AimAtTarget(lb)
  local bb = lb:Get('blackboard')
  local owner = bb:Get('owner')
  local ai = GetAIComponent(owner, bb)
  local target = ai and LookUpEntity(ai:Get('targetID'))
  local at = target and GetTransformConst(target, bb)
  local inventory = GetInventory(owner, bb)
  if not at or not inventory then
    lb:Set('status', Status.BH_FAILURE)
    return
  end
  ai:Set('targetPos', at:Get('pos'))
  inventory:Set('currentAttackType', AttackType.e_atLight)
  lb:Set('status', Status.BH_SUCCESS)
end

function Create()
  -- A search takes a scan, so it fails until the scan is answered and the tree starts over
  SequenceTree('EnemyLobber', { 'FindClosestPlayer', 'FaceTarget', LuaStep('AimAtTarget'), WaitStep(0.5) })
  SequenceTree('EnemyLob', {
    'LobProjectile', 'SetRateOfFireCooldown', 'WaitForCooldown', 'WaitForWeaponCooldown',
    'SetWeaponShootingDone' })
end
