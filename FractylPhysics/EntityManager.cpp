/*
 * Keeps materials and shapes in tables keyed by name and the physics entities in a list, behind a
 * single instance made on demand. Loading runs from the resource list to the material files it
 * names, each accepted material going into its table, and ends with the built-in shapes. In both
 * tables the first entry of a name wins. Teardown order matters: entities go before the shapes and
 * materials.
 */
#include "FractylPhysics/EntityManager.h"

#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/PhysicsLog.h"
#include "FractylPhysics/Shape.h"
#include "FractylPhysics/ShapeBox.h"
#include "FractylPhysics/ShapeCylinder.h"
#include "FractylPhysics/ShapePyramid.h"
#include "FractylPhysics/ShapeRegTet.h"
#include "FractylPhysics/ShapeSphere.h"
#include "FractylPhysics/XMLSerializer.h"

#include <memory>
#include <type_traits>

namespace Fractyl
{
std::unique_ptr<EntityManager> EntityManager::s_instance;

namespace
{
using ShapeFactory = std::unique_ptr<Shape> (*)();

/// How the registry makes a shape of the class; null for a kind it does not make.
template <class Type> constexpr ShapeFactory FactoryOf()
{
    // The branch must be chosen at compile time: make_unique of void would not compile, and the
    // discarded branch is never instantiated.
    if constexpr (std::is_void_v<Type>)
        return nullptr;
    else
        return []() -> std::unique_ptr<Shape> { return std::make_unique<Type>(); };
}

struct BuiltInShape
{
    const char* name; ///< null: not registered
    // RegisterShapes tests the name but not this pointer, so a row with a name needs a type other
    // than void.
    ShapeFactory create;
};

// In registration order, from the shape table.
constexpr BuiltInShape kBuiltInShapes[] = {
#define FT_SHAPE_FACTORY(kind, id, name, type, convex) {name, FactoryOf<type>()},
    FT_SHAPE_TYPES(FT_SHAPE_FACTORY)
#undef FT_SHAPE_FACTORY
};
} // namespace

EntityManager* EntityManager::Get()
{
    // The constructor is private, so make_unique could not call it.
    if (!s_instance)
        s_instance.reset(new EntityManager);
    return s_instance.get();
}

void EntityManager::Destroy()
{
    // reset clears the pointer before it deletes the object, so Instance() already gives null
    // while the entities are being deleted. A later Get() starts again with empty tables.
    s_instance.reset();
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
            // Emptied so that an entry without a file name cannot pass on the one before it.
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
        // A new object per entry, so nothing read for one material carries over into the next. A
        // refused one is freed here and reading goes on with the next entry.
        auto material = std::make_unique<Material>();
        std::string problem;
        if (material->Read(reader, problem))
            AddMaterial(std::move(material));
        else
            FtLogError("\"%s\": material \"%s\" refused: %s", file.c_str(), material->materialType.c_str(),
                       problem.c_str());
    } while (reader.Next());
}

void EntityManager::RegisterShapes()
{
    // The null test comes first because a std::string cannot be made from a null pointer. Looking
    // the name up before create() avoids building a shape just to drop it.
    for (const BuiltInShape& shape : kBuiltInShapes)
        if (shape.name && !m_shapes.contains(shape.name))
            m_shapes.emplace(shape.name, shape.create());
}

void EntityManager::AddMaterial(std::unique_ptr<Material> material)
{
    const std::string name = material->materialType;
    // For a name already present try_emplace does not move from its argument, so the parameter
    // still owns the new material and deletes it.
    m_materials.try_emplace(name, std::move(material));
}

void EntityManager::AddEntity(FtEntity* entity)
{
    // The entity must come from new, since DestroyContents deletes whatever is still listed.
    m_entities.PushBack(entity);
}

void EntityManager::RemoveEntity(FtEntity* entity)
{
    m_entities.Remove(entity);
}

// Null for an unknown name. The table holds pointers, so a material found here keeps its address
// as more are added, until DestroyContents.
Material* EntityManager::FindMaterial(const std::string& name) const
{
    const auto found = m_materials.find(name);
    return found != m_materials.end() ? found->second.get() : nullptr;
}

Shape* EntityManager::FindShape(const std::string& name) const
{
    const auto found = m_shapes.find(name);
    return found != m_shapes.end() ? found->second.get() : nullptr;
}

// The loop takes the head of the list anew each time, so it ends only if deleting an entity also
// unlinks it from m_entities.
void EntityManager::DestroyContents()
{
    // Entities first: their colliders still point at the shapes while they leave the world.
    while (FtEntity* entity = m_entities.first)
        delete entity;
    m_materials.clear();
    m_shapes.clear();
}
} // namespace Fractyl
