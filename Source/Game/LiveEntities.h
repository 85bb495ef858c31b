#pragma once
// Entities named by id, as movers, rotators and scripts name their targets: found among the
// Design's live entities, so that one destroyed since reads as gone. Any thread: the Design holds
// its map lock shared for the look-up.

class Entity;
class Transform;

namespace LiveEntities
{
/// The live entity of the id; null for 0, for an id that names none, and without a Design.
Entity* Find(unsigned id);
/// Its Transform; null when the entity or its Transform is gone.
Transform* TransformOf(unsigned id);
} // namespace LiveEntities
