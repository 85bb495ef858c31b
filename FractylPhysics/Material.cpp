#include "FractylPhysics/Material.h"

#include "FractylPhysics/ISerializer.h"

namespace
{
struct MaterialKey
{
    const char* key;
    float Material::*field;
    float scale; ///< file units to the library's
};

// In reading order; "materialtype" follows as a string.
const MaterialKey kMaterialKeys[] = {
    {"restitution", &Material::restitution, 1.0f},
    {"density", &Material::density, 0.001f},
    {"friction", &Material::friction, 1.0f},
    {"young's modulus", &Material::youngsModulus, 0.001f},
    {"poisson's ratio", &Material::poissonsRatio, 1.0f},
    {"plastic yield", &Material::plasticYield, 1.0f},
    {"plastic creep", &Material::plasticCreep, 1.0f},
    {"plastic max", &Material::plasticMax, 1.0f},
    {"toughness", &Material::toughness, 1.0f},
};
} // namespace

void Material::Read(ISerializer& reader)
{
    for (const MaterialKey& key : kMaterialKeys)
    {
        reader.ReadFloat(key.key, &(this->*key.field));
        this->*key.field *= key.scale;
    }
    reader.ReadString("materialtype", materialType);
}
