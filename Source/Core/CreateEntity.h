#pragma once
// The queue of entities created during the frame, drained after the frame's routines.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <list>

#define PT_FIELDS_CreateEntity(F) F(PLAIN, std::list<unsigned>, entityIds, ())

// Ids of the entities created since the last drain, oldest first; one instance, on the Singleton
// entity. Appended to while routines run, drained on the main thread after all have finished.
class CORE_API CreateEntity : public Component
{
    PT_COMPONENT_BODY(CreateEntity)
    PT_DECLARE_FIELDS(PT_FIELDS_CreateEntity)
};

#define PT_REGISTRATION_CREATEENTITY(R)                                                                      \
    R(COMPONENT, CreateEntity, CreateEntity, "CreateEntity")
