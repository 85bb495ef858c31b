// Level files ("Levels/" + name + ".level") and saved games: the live entities, each written
// against its definition, and the singleton values. A block that cannot be read is reported
// once, naming the file and the block, and skipped; the rest of the file loads.

#include "Base/AssertHandler.h"
#include "Base/Base.h"
#include "Base/FileSystem.h"
#include "Base/TextSerializer.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/MetaManager.h"
#include "Core/RoutineManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

/// What one level load keeps between its passes.
struct Design::LevelLoad
{
    explicit LevelLoad(std::size_t blockCount) : skipped(blockCount, false), entities(blockCount, nullptr) {}

    /// Blocks the first pass could not take; the second leaves them out, so each problem is
    /// reported once.
    std::vector<bool> skipped;
    /// The entity made for each entity block, in file order.
    std::vector<Entity*> entities;
    /// The ordinary component blocks of the file, by block name, until an entity takes them.
    std::unordered_map<std::string, Component*> components;
};

namespace
{
std::string LevelPath(const std::string& name)
{
    return "Levels/" + name + ".level";
}

/// A name that stays inside the folder it is saved to and can be written as a file name.
bool IsPlainFileName(const std::string& name)
{
    const bool control = std::any_of(name.begin(), name.end(), [](char c)
                                     { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return !name.empty() && !control && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

const void* MemberAddress(const void* object, const meta::Member* member)
{
    return static_cast<const char*>(object) + member->GetOffset();
}

/// The components in type-id order, so that files do not change from save to save.
std::vector<std::pair<ComponentType, Component*>> SortedComponents(const Entity& entity)
{
    std::vector<std::pair<ComponentType, Component*>> components(entity.m_components.begin(),
                                                                 entity.m_components.end());
    std::sort(components.begin(), components.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return components;
}
} // namespace

bool Design::LoadLevel(std::string name)
{
    StartLevel(name);
    TextSerializer file;
    if (!file.OpenFile(LevelPath(name)))
    {
        ASSERT_AT(false, "!\"Level file not found\"", __FILE__, __LINE__);
        return false;
    }

    LevelLoad load(static_cast<std::size_t>(file.GetBlockCount()));
    CreateLevelObjects(file, load);
    ReadLevelValues(file, load);
    ReleaseOrphanComponents(file, load);
    file.CloseFile();
    AnnounceLevelEntities(load);
    return true;
}

void Design::StartLevel(const std::string& name)
{
    ShutdownTreeManager();
    if (s_treeHooks.create)
        s_treeHooks.create();

    // The level's entities take the ids after the design's objects, but never an id that a live
    // object still holds. Requests queued in the previous game could name those ids.
    GameObj::SetLastObjectId(std::max(m_lastDesignObjectId, GameObj::GetHighestLiveId()));
    DropCreationRequests();
    m_levelName = name;
}

void Design::CreateLevelObjects(const TextSerializer& file, LevelLoad& load)
{
    // Every entity and every ordinary component of the file exists afterwards.
    for (int block = 0; block < file.GetBlockCount(); ++block)
    {
        const BlockType type = ReadBlockType(file, block);
        const bool created = type.base == "Entity" ? CreateLevelEntity(file, block, type, load)
                                                   : CreateLevelComponent(file, block, type, load);
        load.skipped[block] = !created;
    }
}

bool Design::CreateLevelEntity(const TextSerializer& file, int block, const BlockType& type, LevelLoad& load)
{
    const std::string blockName = file.GetBlockName(block);
    const std::size_t idStart = blockName.rfind('_');
    if (idStart == std::string::npos)
    {
        RejectBlock(file, blockName, "an entity block is named name_id", "IDStart != std::string::npos");
        return false;
    }
    if (!type.names.empty() && GetEntityDef(type.names.front()) == nullptr)
    {
        RejectBlock(file, blockName, "no definition " + Base::ReportName(type.names.front()), "parent");
        return false;
    }
    if (type.names.empty() && !file.HasKey(block, "Components"))
    {
        RejectBlock(file, blockName, "no Components list and no definition to take it from", "parent");
        return false;
    }
    const unsigned serializedId = static_cast<unsigned>(std::atoi(blockName.c_str() + idStart + 1));
    if (m_serializedEntities.count(serializedId) != 0)
    {
        RejectBlock(file, blockName, "another entity block carries the id " + std::to_string(serializedId),
                    "getLevelEntity(blockName) == nullptr");
        return false;
    }

    Entity* entity = m_entityPool.Construct();
    load.entities[block] = entity;
    std::unique_lock lock(m_mutex);
    m_serializedEntities[serializedId] = entity;
    return true;
}

bool Design::CreateLevelComponent(const TextSerializer& file, int block, const BlockType& type,
                                  LevelLoad& load)
{
    const std::string blockName = file.GetBlockName(block);
    if (load.components.count(blockName) != 0)
    {
        RejectBlock(file, blockName, "a second block of that name", "getLevelComponent(blockName) == nullptr");
        return false;
    }
    const meta::ComponentType* componentmeta = ComponentMetaOf(type.base);
    if (!componentmeta)
    {
        RejectBlock(file, blockName, "Block " + Base::ReportName(blockName) + " isn't a component or entity",
                    "!\"Non Entity/Component block in Level file\"");
        return false;
    }
    if (componentmeta->IsSingleton())
        return true;

    // Written against a definition's component: a copy of it, which the block then changes.
    Component* component = nullptr;
    if (!type.names.empty())
    {
        const Component* parent = GetComponentDef(type.names.front());
        if (!parent || std::strcmp(parent->GetTypeName(), componentmeta->GetName()) != 0)
        {
            RejectBlock(file, blockName,
                        "no " + Base::ReportName(type.base) + " definition " + Base::ReportName(type.names.front()),
                        "parent");
            return false;
        }
        component = parent->Clone();
        component->m_parent = nullptr;
    }
    else if (!(component = AllocateComponent(componentmeta)))
        return false;
    component->m_meta = componentmeta;
    load.components[blockName] = component;
    return true;
}

void Design::ReadLevelValues(TextSerializer& file, LevelLoad& load)
{
    // Components of the entities, then values. Entity references resolve through the serialized
    // ids, so they may name entities whose blocks come later.
    const ComponentLookUp lookUp = [&load](const std::string& blockName) -> Component*
    {
        const auto found = load.components.find(blockName);
        return found == load.components.end() ? nullptr : found->second;
    };
    for (int block = 0; block < file.GetBlockCount(); ++block)
    {
        if (load.skipped[block])
            continue;
        const BlockType type = ReadBlockType(file, block);
        if (type.base == "Entity")
            ReadLevelEntity(file, block, type, load.entities[block], lookUp);
        else
            ReadLevelComponent(file, block, type, lookUp);
    }
}

void Design::ReadLevelEntity(TextSerializer& file, int block, const BlockType& type, Entity* entity,
                             const ComponentLookUp& lookUp)
{
    ASSERT_AT(entity != nullptr, "entity != nullptr", __FILE__, __LINE__);
    if (!entity)
        return;
    const std::string blockName = file.GetBlockName(block);
    const std::size_t idStart = blockName.rfind('_');
    entity->m_name = blockName.substr(0, idStart);

    EntityDef* entityDef = type.names.empty() ? nullptr : GetEntityDef(type.names.front());
    if (entityDef)
    {
        std::unique_lock lock(m_mutex);
        ++m_cloneCounts[entityDef->GetId()];
    }
    ReadEntityComponents(file, block, entity, entityDef, blockName.substr(idStart + 1), lookUp);
    std::unique_lock lock(m_mutex);
    m_parentEntityDefs[entity->GetId()] = entityDef;
}

void Design::ReadLevelComponent(TextSerializer& file, int block, const BlockType& type,
                                const ComponentLookUp& lookUp)
{
    Component* component = FindBlockComponent(type.base, file.GetBlockName(block), lookUp);
    if (!component)
        return;
    const meta::ComponentType* componentmeta = component->m_meta;

    // A block written against a definition holds only what differs from it: every member it
    // lacks, pointers too, keeps the definition's value.
    if (componentmeta->IsSingleton() || type.names.empty())
    {
        componentmeta->DeserializeAllMembers(component, file, block);
        return;
    }
    for (const meta::Member* member : componentmeta->GetAllMembersSorted())
        if (file.HasKey(block, member->GetName()))
            member->Deserialize(component, file, block);
}

void Design::ReleaseOrphanComponents(const TextSerializer& file, LevelLoad& load)
{
    for (auto& [blockName, component] : load.components)
    {
        if (component->m_parent != nullptr)
            continue;
        RejectBlock(file, blockName, "no entity of the level takes this component",
                    "!\"Level component with no parent\"");
        component->Release();
    }
    load.components.clear();
}

void Design::AnnounceLevelEntities(const LevelLoad& load)
{
    // In file order; every entity of the file stays findable by serialized id meanwhile.
    for (Entity* entity : load.entities)
    {
        if (!entity)
            continue;
        {
            std::unique_lock lock(m_mutex);
            m_entities[entity->GetId()] = entity;
        }
        RoutineManager::Get().OnEntityCreated(entity);
    }

    std::unique_lock lock(m_mutex);
    m_serializedEntities.clear();
}

bool Design::WriteLevel(const std::string& path)
{
    TextSerializer file;
    if (!file.CreateFileA(path))
    {
        ASSERT_AT(false, "!\"Level file not found\"", __FILE__, __LINE__);
        return false;
    }

    // By id, so that a level saved right after its load lists its entities in the file's order.
    std::vector<Entity*> entities;
    {
        std::shared_lock lock(m_mutex);
        entities.reserve(m_entities.size());
        for (const auto& [id, entity] : m_entities)
            entities.push_back(entity);
    }
    std::sort(entities.begin(), entities.end(),
              [](const Entity* a, const Entity* b) { return a->GetId() < b->GetId(); });
    for (const Entity* entity : entities)
        WriteLevelEntity(file, *entity);
    WriteLevelSingletons(file);

    const bool saved = file.SaveFile();
    file.CloseFile();
    return saved;
}

void Design::WriteLevelEntity(TextSerializer& file, const Entity& entity) const
{
    const EntityDef* parent = GetParentEntityDef(&entity);
    const std::string id = std::to_string(entity.GetId());

    // A component without a meta type cannot be written; listing it would break the reload.
    auto components = SortedComponents(entity);
    std::erase_if(components,
                  [](const auto& entry)
                  {
                      ASSERT_AT(entry.second && entry.second->m_meta, "metadata != nullptr", __FILE__, __LINE__);
                      return !entry.second || !entry.second->m_meta;
                  });

    const int block = file.GetBlockId(entity.m_name + "_" + id, true);
    file.SetString(block, "type", parent ? "Entity(" + parent->m_name + ")" : std::string("Entity"));
    ASSERT_AT(parent || !entity.m_components.empty(), "!entity->m_components.empty()", __FILE__, __LINE__);

    // An entity whose types differ from its definition's (the definition was edited after the
    // clone) lists them, so that the reload gives it the same ones.
    if (!parent || parent->m_componentMask != entity.m_componentMask)
    {
        std::vector<std::string> names;
        for (const auto& [type, component] : components)
            names.emplace_back(component->GetTypeName());
        file.SetWordList(block, "Components", names, ',');
    }

    for (const auto& [type, component] : components)
    {
        const Component* parentComponent = parent ? parent->GetComponent(type) : nullptr;
        ASSERT_AT(parent == nullptr || parentComponent != nullptr,
                  "parent == nullptr || parentComponent != nullptr", __FILE__, __LINE__);
        if (parentComponent)
        {
            ASSERT_AT(component->GetMeta() == parentComponent->GetMeta(),
                      "component->GetMeta() == parentComponent->GetMeta()", __FILE__, __LINE__);
        }
        if (parentComponent && component->GetMeta() == parentComponent->GetMeta())
            WriteAgainstDefinition(file, id, *component, *parentComponent, parent->m_name);
        else
            WriteComponentBlock(file, std::string(component->GetTypeName()) + "_" + id, *component);
    }
}

void Design::WriteAgainstDefinition(TextSerializer& file, const std::string& id, const Component& component,
                                    const Component& parentComponent, const std::string& entityDefName)
{
    // Nothing when it equals the definition's component; else only the members that differ.
    const meta::ComponentType* metadata = component.m_meta;
    if (metadata->Compare(&component, &parentComponent))
        return;
    const std::string className = component.GetTypeName();
    const int block = file.GetBlockId(className + "_" + id, true);
    file.SetString(block, "type", className + "(" + className + "_" + entityDefName + ")");
    for (const meta::Member* member : metadata->GetAllMembersSorted())
    {
        const meta::Type* memberType = member->GetType();
        if (memberType &&
            !memberType->Compare(MemberAddress(&component, member), MemberAddress(&parentComponent, member)))
            member->Serialize(&component, file, block);
    }
}

void Design::WriteLevelSingletons(TextSerializer& file) const
{
    if (!m_singletonEntity)
        return;
    for (const auto& [type, component] : SortedComponents(*m_singletonEntity))
    {
        const meta::ComponentType* metadata = component->m_meta;
        ASSERT_AT(metadata != nullptr && metadata->IsSingleton(), "metadata != nullptr && metadata->IsSingleton()",
                  __FILE__, __LINE__);
        if (!metadata || !metadata->IsSingleton() || metadata->GetAllMembersSorted().empty())
            continue;
        WriteComponentBlock(file, component->GetTypeName(), *component);
    }
}

bool Design::SaveLevel()
{
    return SaveLevel(m_levelName);
}

bool Design::SaveLevel(const std::string& name)
{
    if (!IsPlainFileName(name))
    {
        Base::ReportProblem("SaveLevel: '" + Base::ReportName(name) + "' is no plain file name; nothing was saved");
        return false;
    }
    return WriteLevel(LevelPath(name));
}

bool Design::SaveGame(const std::string& name)
{
    if (!IsPlainFileName(name))
    {
        Base::ReportProblem("SaveGame: '" + Base::ReportName(name) + "' is no plain file name; nothing was saved");
        return false;
    }
    // The folder may exist already; a real failure shows when the file is created.
    const std::filesystem::path folder = std::filesystem::path(g_myDocsPath) / "Saves";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return WriteLevel((folder / name).string());
}

bool Design::LevelExists(const std::string& name) const
{
    return FileExists(LevelPath(name));
}
