-- The frog boss: two eyes and two hands. An eye chooses a player and turns after it while the hand
-- of its side slams down on the player, then frees the player for the other eye and rests; with
-- nobody to choose, or without its hand, it looks about. A hand follows its eye's player, slams,
-- rises and goes home; with nothing to do it roams its half of the arena. Eye and hand of a side
-- meet only in the global blackboard's tags, which the level's script also sets.

local function Eye(side)
  SelectorTree('Frog' .. side .. 'Eye', {
    { 'SetRotateTarget' .. side, 'StopRotateTarget' .. side, 'WaitFor' .. side .. 'Hand',
      'Clear' .. side .. 'Target', WaitStep(2.5) },
    { 'EyeRandomLook', WaitStep(1) } })
end

-- The short wait after the attack lets the eye see that it is complete before the hand goes home.
local function Hand(side)
  SelectorTree('Frog' .. side .. 'Hand', {
    { 'Set' .. side .. 'HandTarget', 'TrackTargetUnderneath', side .. 'HandSlam', 'FrogBossHandSlam',
      'FrogBossHandRise', side .. 'HandComplete', WaitStep(0.25), 'MoveTo' .. side .. 'Eye', WaitStep(2) },
    { 'MoveToRandomLocation' .. side, WaitStep(1.2) } })
end

function Create()
  for _, side in ipairs({ 'Left', 'Right' }) do
    Eye(side)
    Hand(side)
  end
end
