-- The shots' trees. A straight shot only flies, its Move carrying it and its Explode timing it
-- out; a homing shot picks the nearest enemy around it, seeks it until it is hit or gone, and
-- picks the next.

function Create()
  SequenceTree('ShotFlies', { WaitStep(1) })
  SequenceTree('ShotHomes', { 'ProjectileFindNewTarget', 'ProjectileSeekTarget' })
end
