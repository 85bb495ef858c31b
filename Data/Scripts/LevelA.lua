-- The first level's script, run by an entity of its own. It keeps count of the enemies the level
-- gives it as targets, says when one dies, and wins the level once none is left. When no player is
-- left it says so; the lost screen follows from the players' deaths themselves.
-- The targets are kept as tagged entities of the global blackboard, which reads an entity that is
-- gone as nil.

local enemyTags = {}
local remaining = 0
local won, loss = false, nil

local function LiveEnemies()
  local alive = 0
  for _, tag in ipairs(enemyTags) do
    if GetTaggedEntityInGlobalBlackboard(tag) then
      alive = alive + 1
    end
  end
  return alive
end

function LevelAInitialize(entity)
  local script = GetScriptComponent(entity)
  enemyTags = {}
  for index = 0, GetScriptEntityCount(script) - 1 do
    local tag = 'LevelAEnemy' .. index
    SetTaggedEntityInGlobalBlackboard(tag, GetScriptEntityByIndex(script, index))
    table.insert(enemyTags, tag)
  end
  remaining = #enemyTags
  won, loss = false, NewLossWatch('LevelA')
  -- The camera follows the players from behind and above, near enough to watch them fight
  GetDefaultCameraBehavior():Set('relativeDist', 30)
  print('LevelA: the level starts with ' .. remaining .. ' enemies')
end

function LevelAUpdate(entity, dt)
  local alive = LiveEnemies()
  while remaining > alive do
    remaining = remaining - 1
    print('LevelA: an enemy died, ' .. remaining .. ' left')
  end
  if won or loss.lost then
    return
  end
  if remaining == 0 then
    won = true
    print('LevelA: every enemy is defeated, the level is won')
    WinGameFromLua()
    return
  end
  loss:Update()
end

function LevelADestroy(entity)
end
