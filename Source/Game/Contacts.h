#pragma once
// Reading the contact records that the physics library leaves in a collider's list: each side's
// user data points at that side's entity id.

#include "FractylPhysics/FtCollisionRecord.h"

class Entity;

namespace Contacts
{
/// The entity id of one side's user data; 0 for none.
unsigned SideId(const void* userData);
/// The contact's first entity id, unless that is self, else its second.
unsigned OtherId(const FtCollisionRecord& contact, unsigned self);
/// The live entity of OtherId, null when there is none. Any thread.
Entity* LiveOther(const FtCollisionRecord& contact, unsigned self);
} // namespace Contacts
