-- What the other tree scripts build their trees with. A tree is a sequence of steps: a string
-- names a leaf of the engine's catalogue, WaitStep(s) waits s seconds, LuaStep('Name') calls the
-- Lua function Name, and RepeatSteps(n, steps) runs the steps n times in a row. A selector tree
-- tries sequences of steps in turn until one does not fail.

function WaitStep(seconds)
  return { wait = seconds }
end

function LuaStep(name)
  return { lua = name }
end

function RepeatSteps(count, steps)
  return { count = count, steps = steps }
end

local function AddSteps(steps)
  for _, step in ipairs(steps) do
    if type(step) == 'string' then
      AddLeafNode(step)
    elseif step.wait then
      AddWaitNode(step.wait)
    elseif step.lua then
      AddLuaNode(step.lua)
    else
      AddRepeatNode(step.count)
      AddCompositeNode('Sequence')
      AddSteps(step.steps)
      EndNode()
      EndNode()
    end
  end
end

function SequenceTree(name, steps)
  BeginBT(name)
  AddCompositeNode('Sequence')
  AddSteps(steps)
  EndNode()
  EndBT()
end

function SelectorTree(name, choices)
  BeginBT(name)
  AddCompositeNode('Selector')
  for _, steps in ipairs(choices) do
    AddCompositeNode('Sequence')
    AddSteps(steps)
    EndNode()
  end
  EndNode()
  EndBT()
end

-- Every script's Create is called in turn; this one builds no tree.
function Create()
end
