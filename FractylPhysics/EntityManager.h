#pragma once
// Registries of what the resource files define and the caller creates: materials and the built-in
// shapes by name, and the physics entities in creation order. One per process, made on first use
// and deleted by the world's destructor. Caller's thread, except that the step walks the entities.

#include "FractylPhysics/IntrusiveList.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Fractyl
{
struct Material;
class Shape;
class FtEntity;

class EntityManager
{
public:
    /// The singleton, made when absent.
    static EntityManager* Get();
    /// The singleton, or null; never makes one.
    static EntityManager* Instance() { return s_instance.get(); }
    /// Deletes the singleton and what it still holds.
    static void Destroy();

    /// Deletes what it still holds.
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    /// The resource list, then the built-in shapes, which are registered even when it fails.
    void LoadLibrary(const std::string& file);
    /// A material with a value it cannot have is refused with a line in the log and not registered.
    void LoadMaterialFile(const std::string& file);
    /// The five built-in shapes; names already registered are kept.
    void RegisterShapes();
    /// A material of a name already registered is dropped; the earlier one stays.
    void AddMaterial(std::unique_ptr<Material> material);
    Material* FindMaterial(const std::string& name) const;
    Shape* FindShape(const std::string& name) const;
    /// Deletes every entity still listed, then every material and shape.
    void DestroyContents();

    void AddEntity(FtEntity* entity);
    void RemoveEntity(FtEntity* entity);
    const IntrusiveList<FtEntity>& Entities() const { return m_entities; }
    std::size_t MaterialCount() const { return m_materials.size(); }
    std::size_t ShapeCount() const { return m_shapes.size(); }

private:
    EntityManager() = default;

    std::unordered_map<std::string, std::unique_ptr<Material>> m_materials;
    std::unordered_map<std::string, std::unique_ptr<Shape>> m_shapes;
    IntrusiveList<FtEntity> m_entities;

    static std::unique_ptr<EntityManager> s_instance;
};
} // namespace Fractyl
