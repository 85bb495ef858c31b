#pragma once
// Settings of a cloth read from its XML file: grid size, spacing with the rest lengths it implies,
// density and the constraints' damping and frequency. The cloth keeps values the file leaves out,
// except the density, which is 0 then. Read on the caller's thread.

#include <string>

namespace Fractyl
{
struct ClothFile
{
    int columns = 0; ///< particles per row ("width")
    int rows = 0;    ///< "height"
    float distance = 0.0f;
    float bendRestLength = 0.0f;  ///< 2 x distance
    float shearRestLength = 0.0f; ///< the diagonal of a square of side distance
    float density = 0.0f;         ///< file value x 0.001
    float dampingRatio = 0.0f;
    float frequency = 0.0f;

    /// Only the file's first element is read; a file that cannot be read changes nothing.
    bool Load(const std::string& file);
};
} // namespace Fractyl
