#include "Game/LiveEntities.h"

#include "Core/Design.h"
#include "Core/Transform.h"

namespace LiveEntities
{
Entity* Find(unsigned id)
{
    const Design* design = Design::GetInstance();
    return design && id != 0 ? design->LookUpEntity(id) : nullptr;
}

Transform* TransformOf(unsigned id)
{
    const Entity* entity = Find(id);
    return entity ? entity->GetComponent<Transform>() : nullptr;
}
} // namespace LiveEntities
