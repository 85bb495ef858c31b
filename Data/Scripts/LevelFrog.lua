-- The frog's level, run by an entity of its own whose targets are the left and the right hand and
-- the markers of their places, in that order. Eyes and hands learn from the global blackboard
-- which hands live ("LeftHandAlive", "RightHandAlive"), where their places are ("LeftHandPos",
-- "RightHandPos") and the stage ("StageStatus"): in stage 1 the eyes choose players for their
-- hands to slam on, in stage 2 nobody is chosen and the hands roam, and a slam that lands in stage
-- 3 sends out waves. Until the hands have lost half their health together the fight stays in stage
-- 1; then the hands roam for a while, and from then on each slam is made in stage 3. The level is
-- won when both hands are dead.

local kSides = { 'Left', 'Right' }
local kRoamSeconds = 6
local alive = {}
local roamLeft = nil
local won, loss = false, nil

local function Hand(side)
  return GetTaggedEntityInGlobalBlackboard('LevelFrog' .. side .. 'Hand')
end

-- The hands' health left together, as a share of all they had.
local function HealthLeft()
  local current, total = 0, 0
  for _, side in ipairs(kSides) do
    local hand = Hand(side)
    if hand then
      local health = GetResourceEntry(GetResourceStoreComponent(hand), 0)
      current = current + math.max(health:Get('current'), 0)
      total = total + health:Get('total')
    else
      total = total + 1
    end
  end
  return current / total
end

local function AnySlamUnderWay()
  for _, side in ipairs(kSides) do
    if alive[side] and GetTaggedValueInGlobalBlackboard(side .. 'HandStatus') == 2 then
      return true
    end
  end
  return false
end

local function Stage(dt)
  if not roamLeft then
    if HealthLeft() > 0.5 then
      return 1
    end
    roamLeft = kRoamSeconds
    print('LevelFrog: the frog draws back its hands')
  end
  if roamLeft > 0 then
    roamLeft = roamLeft - dt
    return 2
  end
  return AnySlamUnderWay() and 3 or 1
end

function LevelFrogInitialize(entity)
  local script = GetScriptComponent(entity)
  for index, side in ipairs(kSides) do
    local hand = GetScriptEntityByIndex(script, index - 1)
    SetTaggedEntityInGlobalBlackboard('LevelFrog' .. side .. 'Hand', hand)
    SetTaggedEntityInGlobalBlackboard(side .. 'HandPos', GetScriptEntityByIndex(script, index + 1))
    SetTaggedValueInGlobalBlackboard(side .. 'HandAlive', hand and 1 or 0)
    alive[side] = hand ~= nil
  end
  SetTaggedValueInGlobalBlackboard('StageStatus', 1)
  roamLeft = nil
  won, loss = false, StartBossLevel('LevelFrog', 'The Frog')
  print('LevelFrog: the frog watches with both eyes')
end

function LevelFrogUpdate(entity, dt)
  if won or loss.lost then
    return
  end
  local any = false
  for _, side in ipairs(kSides) do
    if alive[side] and not Hand(side) then
      alive[side] = false
      SetTaggedValueInGlobalBlackboard(side .. 'HandAlive', 0)
      print('LevelFrog: the ' .. string.lower(side) .. ' hand is dead')
    end
    any = any or alive[side]
  end
  if not any then
    won = true
    print('LevelFrog: both hands are dead, the level is won')
    WinGameFromLua()
    return
  end
  SetTaggedValueInGlobalBlackboard('StageStatus', Stage(dt))
  loss:Update()
end

function LevelFrogDestroy(entity)
  HideBossCard()
end
