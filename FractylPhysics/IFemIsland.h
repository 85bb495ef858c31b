#pragma once
// A fracturing finite-element island as the caller holds it: a handle with nothing to call. The
// island set owns every island; the caller never deletes one, and the handle names its island
// only until the next world update or the next island creation, whichever comes first.

#include "FractylPhysics/FtAPI.h"

class FT_API IFemIsland
{
protected:
    virtual ~IFemIsland() = default;
};
