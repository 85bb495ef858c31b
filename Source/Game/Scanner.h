#pragma once
// Listing the entities with resources that touch a collider, on request.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <vector>

#define PT_FIELDS_Scanner(F)                                                                                 \
    /** While set, the scan routine refills scannedEntities. */                                              \
    F(LUA, bool, startScan, (false))                                                                         \
    /** Ids of the touching entities that have a ResourceStore. */                                           \
    F(LUA, std::vector<unsigned>, scannedEntities, ())

// The entities that touch the scanner's collider. Changed only by the routine that declared write
// access to it.
class CORE_API Scanner : public Component
{
    PT_COMPONENT_BODY(Scanner)
    PT_DECLARE_FIELDS(PT_FIELDS_Scanner)
};

#define PT_REGISTRATION_SCANNER(R)                                                                           \
    R(COMPONENT, Scanner, Scanner, "Scanner")
