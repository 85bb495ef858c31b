#pragma once
// The world's system of finite-element soft bodies: it owns every body and the node and element
// pools, starts and stops nglib, makes bodies from mesh files and steps them in creation order.
// One exists per world unless finite elements are disabled. Creation runs on the caller's thread;
// Update on whichever thread runs the world's finite-element phase.

#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"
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
    /// Steps every body, first created first.
    void Update(float step) override;

    /// A body of the mesh file in the named material, appended to the bodies; null, with one line
    /// in the log and nothing appended, when either cannot be used.
    FEM* CreateFEM(const std::string& meshFile, const std::string& materialName);

    const IntrusiveList<FEM>& Bodies() const { return m_bodies; }

    /// The manager, its node pool and its element pool while a manager exists; null otherwise.
    static FEMManager* Current() { return s_current; }
    static FEMNodePool* NodePool() { return s_nodePool; }
    static FEMElementPool* ElementPool() { return s_elementPool; }

private:
    const glm::vec3& m_gravity;
    IntrusiveList<FEM> m_bodies; ///< owned
    std::unique_ptr<FEMNodePool> m_nodePool;
    std::unique_ptr<FEMElementPool> m_elementPool;
    bool m_netgenStarted = false;

    static FEMManager* s_current;
    static FEMNodePool* s_nodePool;
    static FEMElementPool* s_elementPool;
};
} // namespace Fractyl
