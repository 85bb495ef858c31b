-- The duck's level, run by an entity of its own whose one target is the duck in its first stage.
-- When a stage's health runs out, the next stage takes its place where it fell; when the third
-- falls, the level is won. The global blackboard's "StageStatus" holds the stage under way, and the
-- boss's name card is up for the fight, so its health is drawn.

local kStages = { 'DUCK_BOSS_STAGE1', 'DUCK_BOSS_STAGE2', 'DUCK_BOSS_STAGE3' }
local stage, lastPos = 1, nil
local won, loss = false, nil

local function EnterStage(index, duck)
  stage = index
  SetTaggedEntityInGlobalBlackboard('LevelDuckBoss', duck)
  SetTaggedValueInGlobalBlackboard('StageStatus', index)
  if duck then
    lastPos = GetTransformComponent(duck):Get('pos')
  end
end

function LevelDuckInitialize(entity)
  won, loss = false, StartBossLevel('LevelDuck', 'The Duck')
  EnterStage(1, GetScriptEntityByIndex(GetScriptComponent(entity), 0))
  print('LevelDuck: the duck waits in stage 1')
end

function LevelDuckUpdate(entity, dt)
  if won or loss.lost then
    return
  end
  local duck = GetTaggedEntityInGlobalBlackboard('LevelDuckBoss')
  if duck then
    lastPos = GetTransformComponent(duck):Get('pos')
  elseif stage < #kStages and lastPos then
    local next = stage + 1
    EnterStage(next, CreateEntityFromLua(kStages[next], lastPos[1], lastPos[2], lastPos[3]))
    print('LevelDuck: the duck fell and rises again in stage ' .. next)
  else
    won = true
    print('LevelDuck: the duck is defeated, the level is won')
    WinGameFromLua()
    return
  end
  loss:Update()
end

function LevelDuckDestroy(entity)
  HideBossCard()
end
