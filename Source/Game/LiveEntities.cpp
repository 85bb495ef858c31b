/*
 * Resolves an id to a live pointer at each call, so callers can store ids across frames.
 */
#include "Game/LiveEntities.h"

#include "Core/Design.h"
#include "Core/Transform.h"

namespace LiveEntities
{
Entity* Find(unsigned id)
{
    return Design::FindLive(id);
}

Transform* TransformOf(unsigned id)
{
    const Entity* entity = Find(id);
    return entity ? entity->GetComponent<Transform>() : nullptr;
}
} // namespace LiveEntities
