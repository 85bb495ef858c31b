/*
 * Turns mesh files and material names into soft bodies and fracturing islands, and steps them.
 * Creation finds the material, loads the mesh and then builds, and a failure at any of these
 * stages ends in null. Finished bodies hang on an intrusive list from which the destructor deletes
 * them; islands go to the island set, which works on the two pools. The static pointers mirror the
 * manager's own members from construction to destruction.
 */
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
FemIslandSet* FEMManager::s_islandSet = nullptr;

FEMManager::FEMManager(const glm::vec3& gravity)
    : m_gravity(gravity), m_nodePool(std::make_unique<FEMNodePool>()),
      m_elementPool(std::make_unique<FEMElementPool>()),
      m_islandSet(std::make_unique<FemIslandSet>(*m_nodePool, *m_elementPool))
{
    // A second manager would take over these pointers, and the destruction of either clears them
    // for both, so only one may live at a time.
    s_current = this;
    s_nodePool = m_nodePool.get();
    s_elementPool = m_elementPool.get();
    s_islandSet = m_islandSet.get();
}

FEMManager::~FEMManager()
{
    s_current = nullptr;

    s_nodePool = nullptr;
    m_nodePool.reset();
    // Elements take their fragments out of the world as they go.
    s_elementPool = nullptr;
    m_elementPool.reset();
    s_islandSet = nullptr;
    m_islandSet.reset();

    while (FEM* body = m_bodies.first)
    {
        m_bodies.Remove(body);
        delete body;
    }

    // Paired with Init: a manager that was never initialised must not shut nglib down.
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
    m_islandSet->Update(step, m_gravity);
}

const Material* FEMManager::FindMaterial(const std::string& meshFile, const std::string& materialName,
                                         const char* what)
{
    const EntityManager* registry = EntityManager::Instance();
    // No registry counts as no material, so both cases end in the same log line.
    const Material* material = registry ? registry->FindMaterial(materialName) : nullptr;
    if (!material)
        FtLogError("Cannot make %s of \"%s\": no material \"%s\"", what, meshFile.c_str(),
                   materialName.c_str());
    return material;
}

FemIsland* FEMManager::CreateFemIsland(const std::string& meshFile, const std::string& materialName,
                                       const glm::vec3& position)
{
    const Material* material = FindMaterial(meshFile, materialName, "an island");
    // The mesh is not read without a material, so the line from FindMaterial stays the only one.
    const std::optional<VolumeMesh> mesh = material ? LoadVolumeMesh(meshFile) : std::nullopt;
    if (!mesh)
        return nullptr;

    std::string error;
    FemIsland* island = m_islandSet->CreateIsland(position, *mesh, *material, error);
    if (!island)
        FtLogError("Cannot make an island of \"%s\" in \"%s\": %s", meshFile.c_str(), materialName.c_str(),
                   error.c_str());
    return island;
}

FEM* FEMManager::CreateFEM(const std::string& meshFile, const std::string& materialName)
{
    const Material* material = FindMaterial(meshFile, materialName, "a body");
    const std::optional<VolumeMesh> mesh = material ? LoadVolumeMesh(meshFile) : std::nullopt;
    if (!mesh)
        return nullptr;

    // The dense matrices grow with the square of the node count.
    auto body = std::make_unique<FEM>();
    std::string error;
    bool built = false;
    try
    {
        // K and A each hold n x n blocks of nine floats: 10,000 nodes make 100 million blocks of
        // 36 bytes, 3.6 GB per matrix. Running out throws, and the half-built body is freed by its
        // unique_ptr on return.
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
