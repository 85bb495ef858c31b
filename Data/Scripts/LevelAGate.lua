-- The gate of the first level: a trigger volume across the way from the players' spawn to the
-- enemies. The first player to walk in starts this script, which says so once.

function LevelAGateInitialize(entity)
end

function LevelAGateUpdate(entity, dt)
  print('LevelAGate: a player walked through the gate')
  SetTaggedValueInGlobalBlackboard('LevelAGatePassed', 1)
  GetScriptComponent(entity):Set('scriptComplete', true)
end

function LevelAGateDestroy(entity)
end
