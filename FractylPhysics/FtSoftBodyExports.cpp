// The cloth and finite-element exports. Cloths, bodies and islands belong to the managers of the
// current world; without an initialised world, or with finite elements disabled, there is nothing
// to create, the island getters answer null, 0 and false, and the toggles and node functions do
// nothing.

#include "FractylPhysics/FractylPhysics.h"

#include "FractylPhysics/ClothManager.h"
#include "FractylPhysics/FEM.h"
#include "FractylPhysics/FEMManager.h"

IFtFEM* CreateFractylFEM(const char* meshFile, const char* materialName)
{
    Fractyl::FEMManager* manager = Fractyl::FEMManager::Current();
    if (!manager || !meshFile || !materialName)
        return nullptr;
    return manager->CreateFEM(meshFile, materialName);
}

IFtCloth* CreateFractylCloth(const char* clothFile, const glm::vec3& position)
{
    Fractyl::ClothManager* manager = Fractyl::ClothManager::Current();
    if (!manager)
        return nullptr;
    return manager->CreateCloth(clothFile ? clothFile : "", position);
}

IFemIsland* CreateFractylFemIsland(const char* meshFile, const char* materialName, const glm::vec3& position)
{
    Fractyl::FEMManager* manager = Fractyl::FEMManager::Current();
    if (!manager || !meshFile || !materialName)
        return nullptr;
    return manager->CreateFemIsland(meshFile, materialName, position);
}

namespace
{
/// The array and its entry count; null and 0 without islands.
template <class T>
const T* SurfaceArray(const std::vector<T>& (Fractyl::FemIslandSet::*array)() const, int& count)
{
    const Fractyl::FemIslandSet* set = Fractyl::FEMManager::IslandSet();
    const std::vector<T>* values = set ? &(set->*array)() : nullptr;
    count = values ? static_cast<int>(values->size()) : 0;
    return count > 0 ? values->data() : nullptr;
}

/// The node of the pool in use with that index, or null.
Fractyl::FEMNode* NodeInUse(int node)
{
    Fractyl::FEMNodePool* pool = Fractyl::FEMManager::NodePool();
    return pool && pool->InUse(node) ? &(*pool)[node] : nullptr;
}

/// Flips one of the island set's switches; nothing without a set.
void Toggle(bool Fractyl::IslandSwitches::*flag)
{
    if (Fractyl::FemIslandSet* set = Fractyl::FEMManager::IslandSet())
        set->switches.*flag = !(set->switches.*flag);
}

bool Get(bool Fractyl::IslandSwitches::*flag)
{
    const Fractyl::FemIslandSet* set = Fractyl::FEMManager::IslandSet();
    return set && set->switches.*flag;
}
} // namespace

// The surface arrays grow with fracture and with new islands: their pointers hold until the next
// world update or the next CreateFractylFemIsland, whichever comes first.
const glm::vec3* GetFemIslandSurfaceNormals(int& count)
{
    return SurfaceArray(&Fractyl::FemIslandSet::Normals, count);
}

const glm::vec3* GetFemIslandSurfacePoints(int& count)
{
    return SurfaceArray(&Fractyl::FemIslandSet::Points, count);
}

const glm::vec2* GetFemIslandTextureCoords(int& count)
{
    return SurfaceArray(&Fractyl::FemIslandSet::TextureCoords, count);
}

// A node that is not in use (never handed out, or freed by fracture) is left alone.
void ToggleNodeFixing(int node)
{
    if (Fractyl::FEMNode* n = NodeInUse(node))
        n->fixed = !n->fixed;
}

void ApplyForceToNode(int node, const glm::vec3& force)
{
    if (Fractyl::FEMNode* n = NodeInUse(node))
        n->forceAccumulator += force;
}

void ToggleFemIslandStiffnessWarp()
{
    Toggle(&Fractyl::IslandSwitches::globalStiffnessWarp);
}
bool GetGlobalStiffnessWarp()
{
    return Get(&Fractyl::IslandSwitches::globalStiffnessWarp);
}
void ToggleFEMFracture()
{
    Toggle(&Fractyl::IslandSwitches::fracture);
}
bool GetFEMFracture()
{
    return Get(&Fractyl::IslandSwitches::fracture);
}
void ToggleFEMPlasticity()
{
    Toggle(&Fractyl::IslandSwitches::plasticity);
}
bool GetFEMPlasticity()
{
    return Get(&Fractyl::IslandSwitches::plasticity);
}
void ToggleFractureStiffnessWarp()
{
    Toggle(&Fractyl::IslandSwitches::fractureStiffnessWarp);
}
bool GetFractureStiffnessWarp()
{
    return Get(&Fractyl::IslandSwitches::fractureStiffnessWarp);
}
