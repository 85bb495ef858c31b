// The cloth and finite-element exports. The world has no cloth or finite-element system yet, so
// they create nothing, hold no arrays and keep every switch off; callers see an empty system.

#include "FractylPhysics/FractylPhysics.h"

IFtFEM* CreateFractylFEM(const char*, const char*)
{
    return nullptr;
}

IFtCloth* CreateFractylCloth(const char*, const glm::vec3&)
{
    return nullptr;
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

void ToggleNodeFixing(int) {}
void ApplyForceToNode(int, const glm::vec3&) {}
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
