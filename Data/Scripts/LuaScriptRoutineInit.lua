-- Run once when the game starts, in the Lua state of the entity scripts, after the gameplay
-- classes, enums and functions are bound and before any script file. Helpers that several
-- entity scripts share belong here.

-- True while a character plays in any of the four player slots.
function AnyPlayerAlive()
  for slot = 0, 3 do
    if GetActivePlayer(slot) then
      return true
    end
  end
  return false
end

-- Watches a level's players for its script: once a player has been seen, Update says, once and
-- with the level's name, when none is left, and from then on answers true. The lost screen itself
-- follows from the players' deaths.
function NewLossWatch(level)
  local watch = { sawPlayer = false, lost = false }
  function watch:Update()
    if AnyPlayerAlive() then
      self.sawPlayer = true
    elseif self.sawPlayer and not self.lost then
      self.lost = true
      print(level .. ': no player is left, the level is lost')
    end
    return self.lost
  end
  return watch
end

-- A boss level's start: the boss's name card, whose name puts the boss's health bar up, and the
-- camera far enough back for the arena. Answers the level's watch of its players.
function StartBossLevel(level, bossName)
  GetBossUIComponent():Set('name', bossName)
  GetDefaultCameraBehavior():Set('relativeDist', 45)
  return NewLossWatch(level)
end

-- The name card outlives the level, so a boss level takes it down when it ends.

function HideBossCard()
  local card = GetBossUIComponent()
  if card then
    card:Set('name', '')
  end
end
