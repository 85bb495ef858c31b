#pragma once
// Debug geometry of one physics update as the caller fetches it: coloured points and lines.
// Plain data; the arrays belong to the library and stay valid until the next update.

#include <glm/vec3.hpp>

/// A coloured point.
struct FtDebugPoint
{
    glm::vec3 position;
    glm::vec3 colour; ///< red, green, blue, each 0 to 1
};

/// A coloured line.
struct FtDebugLine
{
    glm::vec3 from;
    glm::vec3 to;
    glm::vec3 colour; ///< red, green, blue, each 0 to 1
};

/// Both arrays of the latest update, returned by value.
struct IFtDebugData
{
    const FtDebugPoint* points = nullptr; ///< null when there are none
    unsigned pointCount = 0;
    const FtDebugLine* lines = nullptr; ///< null when there are none
    unsigned lineCount = 0;
};
