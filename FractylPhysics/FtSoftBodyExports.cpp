// The cloth and finite-element exports. Cloths and bodies belong to the managers of the current
// world; without an initialised world, or with finite elements disabled, there is nothing to
// create. Fracturing islands are not built yet: their exports hold no arrays and keep every
// switch off.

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

IFemIsland* CreateFractylFemIsland(const char*, const char*, const glm::vec3&)
{
    return nullptr;
}

const glm::vec3* GetFemIslandSurfaceNormals(int& count)
{
    count = 0;
    return nullptr;
}

const glm::vec3* GetFemIslandSurfacePoints(int& count)
{
    count = 0;
    return nullptr;
}

const glm::vec2* GetFemIslandTextureCoords(int& count)
{
    count = 0;
    return nullptr;
}

void ToggleNodeFixing(int node)
{
    Fractyl::FEMNodePool* pool = Fractyl::FEMManager::NodePool();
    if (pool && pool->Contains(node))
        (*pool)[node].fixed = !(*pool)[node].fixed;
}

void ApplyForceToNode(int node, const glm::vec3& force)
{
    Fractyl::FEMNodePool* pool = Fractyl::FEMManager::NodePool();
    if (pool && pool->Contains(node))
        (*pool)[node].forceAccumulator += force;
}

void ToggleFemIslandStiffnessWarp() {}
bool GetGlobalStiffnessWarp()
{
    return false;
}
void ToggleFEMFracture() {}
bool GetFEMFracture()
{
    return false;
}
void ToggleFEMPlasticity() {}
bool GetFEMPlasticity()
{
    return false;
}
void ToggleFractureStiffnessWarp() {}
bool GetFractureStiffnessWarp()
{
    return false;
}
