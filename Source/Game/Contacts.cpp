/*
 * Resolves a collision record to the entity on its far side, going from user data to id to live
 * entity.
 */
#include "Game/Contacts.h"

#include "Core/Design.h"

namespace Contacts
{
unsigned SideId(const void* userData)
{
    return userData ? *static_cast<const unsigned*>(userData) : 0u;
}

unsigned OtherId(const FtCollisionRecord& contact, unsigned self)
{
    const unsigned first = SideId(contact.userDataA);
    // Self may sit on either side of the record.
    return first != self ? first : SideId(contact.userDataB);
}

Entity* LiveOther(const FtCollisionRecord& contact, unsigned self)
{
    return Design::FindLive(OtherId(contact, self));
}
} // namespace Contacts
