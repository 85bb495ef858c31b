#pragma once
// The world's system of finite-element soft bodies: it owns every body, the node and element pools
// and the set of fracturing islands, starts and stops nglib, makes bodies and islands from mesh
// files and steps the bodies in creation order, then the islands. One exists per world unless
// finite elements are disabled. Creation runs on the caller's thread; Update on whichever thread
// runs the world's finite-element phase.

#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
#include "FractylPhysics/FemIslandSet.h"
#include "FractylPhysics/IFtSystem.h"
#include "FractylPhysics/IntrusiveList.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace Fractyl
{
class FEM;

class FEMManager final : public IFtSystem
{
public:
    /// Reads the world's gravity through the reference at every step.
    explicit FEMManager(const glm::vec3& gravity);
    ~FEMManager() override;
    FEMManager(const FEMManager&) = delete;
    FEMManager& operator=(const FEMManager&) = delete;

    /// Starts nglib.
    void Init() override;
    std::string GetName() override { return "FEMManager"; }
    /// Steps every body, first created first, then the islands.
    void Update(float step) override;

    /// A body of the mesh file in the named material, appended to the bodies; null, with one line
    /// in the log and nothing appended, when either cannot be used.
    FEM* CreateFEM(const std::string& meshFile, const std::string& materialName);
    /// An island of the mesh file in the named material with its centre of mass at position; null,
    /// with one line in the log and nothing added, when either cannot be used.
    FemIsland* CreateFemIsland(const std::string& meshFile, const std::string& materialName,
                               const glm::vec3& position);

    const IntrusiveList<FEM>& Bodies() const { return m_bodies; }

    /// The manager, its node pool, its element pool and its island set while a manager exists;
    /// null otherwise.
    static FEMManager* Current() { return s_current; }
    static FEMNodePool* NodePool() { return s_nodePool; }
    static FEMElementPool* ElementPool() { return s_elementPool; }
    static FemIslandSet* IslandSet() { return s_islandSet; }

private:
    /// The named material, or null with a line in the log saying what could not be made.
    static const Material* FindMaterial(const std::string& meshFile, const std::string& materialName,
                                        const char* what);

    const glm::vec3& m_gravity;
    IntrusiveList<FEM> m_bodies; ///< owned
    std::unique_ptr<FEMNodePool> m_nodePool;
    std::unique_ptr<FEMElementPool> m_elementPool;
    std::unique_ptr<FemIslandSet> m_islandSet; ///< its islands live in the pools
    bool m_netgenStarted = false;

    static FEMManager* s_current;
    static FEMNodePool* s_nodePool;
    static FEMElementPool* s_elementPool;
    static FemIslandSet* s_islandSet;
};
} // namespace Fractyl
