-- What an enemy leaves where it died: it says where, once, when it appears.

function RemainsInitialize(entity)
  local at = GetTransformComponent(entity):Get('pos')
  print(string.format('Remains: an enemy fell at %.1f, %.1f', at[1], at[2]))
end

function RemainsUpdate(entity, dt)
end

function RemainsDestroy(entity)
end
