#include "FractylPhysics/Material.h"

#include "FractylPhysics/ISerializer.h"

#include <cmath>

namespace Fractyl
{
namespace
{
/// What a material's value must be beyond a number.
enum ValueRule
{
    e_anyNumber,
    e_notNegative, ///< finite and 0 or above
    e_positive,    ///< finite and above 0
};

struct MaterialKey
{
    const char* key;
    float Material::*field;
    float scale; ///< file units to the library's
    ValueRule rule;
};

// In reading order; "materialtype" follows as a string.
const MaterialKey kMaterialKeys[] = {
    {"restitution", &Material::restitution, 1.0f, e_notNegative},
    {"density", &Material::density, 0.001f, e_positive},
    {"friction", &Material::friction, 1.0f, e_notNegative},
    {"young's modulus", &Material::youngsModulus, 0.001f, e_anyNumber},
    {"poisson's ratio", &Material::poissonsRatio, 1.0f, e_anyNumber},
    {"plastic yield", &Material::plasticYield, 1.0f, e_anyNumber},
    {"plastic creep", &Material::plasticCreep, 1.0f, e_anyNumber},
    {"plastic max", &Material::plasticMax, 1.0f, e_anyNumber},
    {"toughness", &Material::toughness, 1.0f, e_anyNumber},
};

/// Why a value breaks its rule, or null when it keeps it.
const char* Breach(ValueRule rule, float value)
{
    if (rule == e_anyNumber)
        return nullptr;
    if (!std::isfinite(value))
        return "is not a finite number";
    if (rule == e_notNegative && value < 0.0f)
        return "is below 0";
    if (rule == e_positive && !(value > 0.0f))
        return "is not above 0";
    return nullptr;
}
} // namespace

bool Material::Read(ISerializer& reader, std::string& problem)
{
    reader.ReadString("materialtype", materialType);
    for (const MaterialKey& key : kMaterialKeys)
    {
        // Only what the file says is checked; an absent value keeps its default.
        std::string text;
        if (!reader.ReadText("float", key.key, text))
            continue;
        float value = 0.0f;
        const char* breach = ParseFloat(text.c_str(), value) ? nullptr : "is not a number";
        value *= key.scale;
        if (!breach)
            breach = Breach(key.rule, value);
        if (breach)
        {
            problem = std::string(key.key) + " \"" + text + "\" " + breach;
            return false;
        }
        this->*key.field = value;
    }
    return true;
}
} // namespace Fractyl
