#include "FractylPhysics/EntityManager.h"

#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/PhysicsLog.h"
#include "FractylPhysics/ShapeBox.h"
#include "FractylPhysics/ShapeCylinder.h"
#include "FractylPhysics/ShapePyramid.h"
#include "FractylPhysics/ShapeRegTet.h"
#include "FractylPhysics/ShapeSphere.h"
#include "FractylPhysics/XMLSerializer.h"

#include <memory>

namespace Fractyl
{
EntityManager* EntityManager::s_instance = nullptr;

namespace
{
struct BuiltInShape
{
    const char* name;
    Shape* (*create)();
};

// In registration order.
const BuiltInShape kBuiltInShapes[] = {
    {"sphere", []() -> Shape* { return new ShapeSphere; }},
    {"box", []() -> Shape* { return new ShapeBox; }},
    {"pyramid", []() -> Shape* { return new ShapePyramid; }},
    {"cylinder", []() -> Shape* { return new ShapeCylinder; }},
    {"regtet", []() -> Shape* { return new ShapeRegTet; }},
};
} // namespace

EntityManager* EntityManager::Get()
{
    if (!s_instance)
        s_instance = new EntityManager;
    return s_instance;
}

void EntityManager::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

EntityManager::~EntityManager()
{
    DestroyContents();
}

void EntityManager::LoadLibrary(const std::string& file)
{
    XMLSerializer reader;
    if (reader.Open(file))
    {
        std::string type, materialFile;
        do
        {
            reader.ReadType(type);
            materialFile.clear();
            reader.ReadString("file", materialFile);
            if (type == "MaterialFile")
                LoadMaterialFile(materialFile);
        } while (reader.Next());
    }
    RegisterShapes();
}

void EntityManager::LoadMaterialFile(const std::string& file)
{
    XMLSerializer reader;
    if (!reader.Open(file))
        return;
    do
    {
        auto material = std::make_unique<Material>();
        std::string problem;
        if (material->Read(reader, problem))
            AddMaterial(material.release());
        else
            FtLogError("\"%s\": material \"%s\" refused: %s", file.c_str(), material->materialType.c_str(),
                       problem.c_str());
    } while (reader.Next());
}

void EntityManager::RegisterShapes()
{
    for (const BuiltInShape& shape : kBuiltInShapes)
        if (!m_shapes.contains(shape.name))
            m_shapes.emplace(shape.name, shape.create());
}

void EntityManager::AddMaterial(Material* material)
{
    if (!m_materials.emplace(material->materialType, material).second)
        delete material;
}

void EntityManager::AddEntity(FtEntity* entity)
{
    m_entities.PushBack(entity);
}

void EntityManager::RemoveEntity(FtEntity* entity)
{
    m_entities.Remove(entity);
}

Material* EntityManager::FindMaterial(const std::string& name) const
{
    const auto found = m_materials.find(name);
    return found != m_materials.end() ? found->second : nullptr;
}

Shape* EntityManager::FindShape(const std::string& name) const
{
    const auto found = m_shapes.find(name);
    return found != m_shapes.end() ? found->second : nullptr;
}

void EntityManager::DestroyContents()
{
    // Entities first: their colliders still point at the shapes while they leave the world.
    while (FtEntity* entity = m_entities.first)
        delete entity;
    for (auto& [name, material] : m_materials)
        delete material;
    m_materials.clear();
    for (auto& [name, shape] : m_shapes)
        delete shape;
    m_shapes.clear();
}
} // namespace Fractyl
