#pragma once
// The queue of entities that routines ask to destroy at the end of the frame.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <list>

#define PT_FIELDS_DestroyEntity(F) F(PLAIN, std::list<unsigned>, entityIds, ())

// Ids of the entities to destroy, oldest first; one instance, on the Singleton entity. Appended
// to by routines that declare write access; drained on the main thread before CreateEntity.
class CORE_API DestroyEntity : public Component
{
    PT_COMPONENT_BODY(DestroyEntity)
    PT_DECLARE_FIELDS(PT_FIELDS_DestroyEntity)
};

#define PT_REGISTRATION_DESTROYENTITY(R)                                                                     \
    R(COMPONENT, DestroyEntity, DestroyEntity, "DestroyEntity")
