#pragma once
// Physical properties read from a material file and shared by name: bounce and friction for
// rigid bodies, density for masses, elastic and plastic values for finite elements. Immutable
// once loaded.

#include <string>

namespace Fractyl
{
class ISerializer;

struct Material
{
    float restitution = 0.0f;
    float friction = 0.0f;
    float density = 0.0f;       ///< file value x 0.001
    float youngsModulus = 0.0f; ///< file value x 0.001
    float poissonsRatio = 0.0f;
    float plasticCreep = 0.0f;
    float plasticMax = 0.0f;
    float plasticYield = 0.0f;
    float toughness = 5e7f;
    std::string materialType; ///< the name it is registered under

    /// Values of the reader's current element over the defaults. False, with what is wrong in
    /// problem, when a value is not a number or one no material can have (restitution or
    /// friction below 0, a density not above 0, either not finite).
    bool Read(ISerializer& reader, std::string& problem);
};
} // namespace Fractyl
