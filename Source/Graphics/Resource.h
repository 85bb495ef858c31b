#pragma once

#include "Graphics/GraphicsAPI.h"

// Anything the resource manager keeps under a name and deletes when Graphics stops. Main thread.
class GRAPHICS_API Resource
{
public:
    Resource() = default;
    Resource(const Resource&) = default;
    Resource& operator=(const Resource&) = default;
    virtual ~Resource() = default;
};
