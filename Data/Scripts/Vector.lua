-- The metatable of every glm value the engine hands to scripts, a table of its components
-- at 1..n in the order x, y, z, w.
Vector = {}
