/*
 * Fills the cloth settings by name from an XML file and derives the rest lengths.
 */
#include "FractylPhysics/ClothFile.h"

#include "FractylPhysics/XMLSerializer.h"

#include <cmath>

namespace Fractyl
{
bool ClothFile::Load(const std::string& file)
{
    XMLSerializer reader;
    if (!reader.Open(file))
        return false;
    std::string type;
    reader.ReadType(type);
    reader.ReadInt("width", &columns);
    reader.ReadInt("height", &rows);
    reader.ReadFloat("distance", &distance);
    // Derived after the spacing is read, so they match a kept distance too: 0.5 gives 1.0 here and
    // about 0.707 for shear.
    bendRestLength = 2.0f * distance;
    shearRestLength = std::sqrt(2.0f * distance * distance);
    density = 0.0f;
    reader.ReadFloat("density", &density);
    density *= 0.001f;
    reader.ReadFloat("dampingRatio", &dampingRatio);
    reader.ReadFloat("frequency", &frequency);
    return true;
}
} // namespace Fractyl
