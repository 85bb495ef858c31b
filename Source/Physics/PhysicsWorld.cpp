/*
 * Holds the single physics world and the set of game materials that its resource list defines.
 * Create initialises the library, reads the list on its own to learn which materials exist, and
 * then has the library load the same list. HasMaterial answers from that separate reading, not
 * from the library. Destroy drops the world and the set together, so a later Create starts afresh.
 */
#include "Physics/PhysicsWorld.h"

#include "Base/AssertHandler.h"
#include "FractylPhysics/FractylPhysics.h"

#include <bitset>
#include <cstring>
#include <tinyxml2.h>

namespace PhysicsWorld
{
namespace
{
#define PT_PHYSICS_MATERIAL_NAME(name, value) &#name[2],
constexpr const char* kMaterialNames[] = {PT_VALUES_PhysicsMaterial(PT_PHYSICS_MATERIAL_NAME)};
#undef PT_PHYSICS_MATERIAL_NAME
constexpr int kMaterialCount = static_cast<int>(std::size(kMaterialNames));

IFtPhysics* s_world = nullptr;
/// The game's materials that the resource list defines.
std::bitset<kMaterialCount> s_defined;

/// The first child element named "string" whose attribute "name" is key, as the library reads it.
const char* StringValue(const tinyxml2::XMLElement& element, const char* key)
{
    // A matching child without text gives an empty string, so null means that no child has the
    // name.
    for (const auto* value = element.FirstChildElement("string"); value;
         value = value->NextSiblingElement("string"))
        if (const char* name = value->Attribute("name"); name && std::strcmp(name, key) == 0)
            return value->GetText() ? value->GetText() : "";
    return nullptr;
}

/// Marks the game's materials that one material file defines.
void ReadMaterialFile(const char* path)
{
    tinyxml2::XMLDocument file;
    // An unreadable file marks nothing, so its materials show up later as not defined.
    if (file.LoadFile(path) != tinyxml2::XML_SUCCESS || !file.RootElement())
        return;
    for (const auto* material = file.RootElement()->FirstChildElement(); material;
         material = material->NextSiblingElement())
    {
        const char* type = StringValue(*material, "materialtype");
        // The comparison is exact, including case; a material defined twice just sets the same bit
        // again.
        for (int i = 0; type && i < kMaterialCount; ++i)
            if (std::strcmp(type, kMaterialNames[i]) == 0)
                s_defined.set(i);
    }
}

/// Which of the game's materials the resource list defines; false when it cannot be read.
bool ReadResourceList()
{
    // Cleared before loading, so a list that cannot be read leaves no material defined.
    s_defined.reset();
    tinyxml2::XMLDocument list;
    if (list.LoadFile(kResourceList) != tinyxml2::XML_SUCCESS || !list.RootElement())
        return false;
    for (const auto* resource = list.RootElement()->FirstChildElement(); resource;
         resource = resource->NextSiblingElement())
    {
        const char* type = resource->Attribute("type");
        const char* file = StringValue(*resource, "file");
        if (type && file && std::strcmp(type, "MaterialFile") == 0)
            ReadMaterialFile(file);
    }
    return true;
}

void ReportMissingResources()
{
    if (!ReadResourceList())
    {
        Base::ReportProblem(
            std::string(kResourceList) +
            ": the physics resource list cannot be read, so nothing has a material (FtPhys.txt "
            "gives the reason)");
        // One report covers the whole list; going on would add one more for each material.
        return;
    }
    for (int i = 0; i < kMaterialCount; ++i)
        if (!s_defined.test(i))
            Base::ReportProblem(std::string(kResourceList) + ": no material \"" + kMaterialNames[i] +
                                "\" is defined; entities made of it get no physics");
}
} // namespace

void Create()
{
    // A second call keeps the existing world.
    if (s_world)
        return;
    s_world = CreateFractylPhysics();
    s_world->Init();
    ReportMissingResources();
    s_world->LoadResources(kResourceList);
    s_world->SetMaxSubSteps(kMaxSubSteps);
}

void Destroy()
{
    if (!s_world)
        return;
    DestroyFractylPhysics();
    s_world = nullptr;
    s_defined.reset();
}

IFtPhysics* Get()
{
    return s_world;
}

const char* MaterialName(int material)
{
    return material >= 0 && material < kMaterialCount ? kMaterialNames[material] : nullptr;
}

bool HasMaterial(int material)
{
    // The range is checked first because bitset::test throws on a position outside the set.
    return material >= 0 && material < kMaterialCount && s_defined.test(material);
}
} // namespace PhysicsWorld
