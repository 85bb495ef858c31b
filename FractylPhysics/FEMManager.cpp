#include "FractylPhysics/FEMManager.h"

#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FEM.h"
#include "FractylPhysics/Netgen.h"
#include "FractylPhysics/PhysicsLog.h"
#include "FractylPhysics/VolumeMesh.h"

#include <new>

namespace Fractyl
{
FEMManager* FEMManager::s_current = nullptr;
FEMNodePool* FEMManager::s_nodePool = nullptr;
FEMElementPool* FEMManager::s_elementPool = nullptr;

FEMManager::FEMManager(const glm::vec3& gravity)
    : m_gravity(gravity), m_nodePool(std::make_unique<FEMNodePool>()),
      m_elementPool(std::make_unique<FEMElementPool>())
{
    s_current = this;
    s_nodePool = m_nodePool.get();
    s_elementPool = m_elementPool.get();
}

FEMManager::~FEMManager()
{
    s_current = nullptr;

    s_nodePool = nullptr;
    m_nodePool.reset();
    s_elementPool = nullptr;
    m_elementPool.reset();

    while (FEM* body = m_bodies.first)
    {
        m_bodies.Remove(body);
        delete body;
    }

    if (m_netgenStarted)
        nglib::Ng_Exit();
}

void FEMManager::Init()
{
    if (m_netgenStarted)
        return;
    nglib::Ng_Init();
    m_netgenStarted = true;
}

void FEMManager::Update(float step)
{
    for (FEM* body = m_bodies.first; body; body = body->next)
        body->Step(step, m_gravity);
}

FEM* FEMManager::CreateFEM(const std::string& meshFile, const std::string& materialName)
{
    const EntityManager* registry = EntityManager::Instance();
    const Material* material = registry ? registry->FindMaterial(materialName) : nullptr;
    if (!material)
    {
        FtLogError("Cannot make a body of \"%s\": no material \"%s\"", meshFile.c_str(), materialName.c_str());
        return nullptr;
    }
    const std::optional<VolumeMesh> mesh = LoadVolumeMesh(meshFile);
    if (!mesh)
        return nullptr;

    // The dense matrices grow with the square of the node count.
    auto body = std::make_unique<FEM>();
    std::string error;
    bool built = false;
    try
    {
        built = body->BuildFromMesh(*mesh, *material, error);
    }
    catch (const std::bad_alloc&)
    {
        error = "its " + std::to_string(mesh->points.size()) + " nodes need more memory than there is";
    }
    if (!built)
    {
        FtLogError("Cannot make a body of \"%s\" in \"%s\": %s", meshFile.c_str(), materialName.c_str(),
                   error.c_str());
        return nullptr;
    }
    m_bodies.PushBack(body.get());
    return body.release();
}
} // namespace Fractyl
