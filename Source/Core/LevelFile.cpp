// Level files ("Levels/" + name + ".level") and saved games: the live entities, each written
// against its definition, and the singleton values. A block that cannot be read is reported
// once, naming the file and the block, and skipped; the rest of the file loads.

#include "Base/AssertHandler.h"
#include "Base/Base.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Base/FileSystem.h"
#include "Core/GameObj.h"
#include "Core/MetaManager.h"
#include "Core/RoutineManager.h"
#include "Base/TextSerializer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{
std::string LevelPath(const std::string& name)
{
    return "Levels/" + name + ".level";
}

/// Whether the block holds the key; GetWordList is the serializer's presence test.
bool HasKey(const TextSerializer& file, int block, const std::string& key)
{
    std::vector<std::string> words;
    return file.GetWordList(block, key, words, ',');
}

/// A name that stays inside the folder it is saved to.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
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
    ShutdownTreeManager();
    if (s_treeHooks.create)
        s_treeHooks.create();

    // The level's entities take the ids after the design's objects, but never an id that a live
    // object still holds. Requests queued in the previous game could name those ids.
    GameObj::SetLastObjectId(std::max(m_lastDesignObjectId, GameObj::GetHighestLiveId()));
    DropCreationRequests();

    m_levelName = name;
    TextSerializer file;
    if (!file.OpenFile(LevelPath(name)))
    {
        ASSERT_AT(false, "!\"Level file not found\"", __FILE__, __LINE__);
        return false;
    }

    const std::size_t blockCount = static_cast<std::size_t>(file.GetBlockCount());
    std::vector<bool> skipped(blockCount, false);
    /// The entity made for each entity block, in file order.
    std::vector<Entity*> blockEntities(blockCount, nullptr);
    std::unordered_map<std::string, Component*> levelComponents;
    std::string baseName;
    std::vector<std::string> overriddens;

    const auto reject = [&](int block, const std::string& what, const char* assertion)
    {
        ReportBlockProblem(file, file.GetBlockName(block), what);
        ASSERT_AT(false, assertion, __FILE__, __LINE__);
        skipped[block] = true;
    };

    // First pass: every entity and every component of the file exists afterwards.
    for (int block = 0; block < static_cast<int>(blockCount); ++block)
    {
        const std::string blockName = file.GetBlockName(block);
        TextSerializer::GetOverriddenString(file.GetString(block, "type", ""), baseName, overriddens, ',');
        if (baseName == "Entity")
        {
            const std::size_t idStart = blockName.rfind('_');
            if (idStart == std::string::npos)
            {
                reject(block, "an entity block is named name_id", "IDStart != std::string::npos");
                continue;
            }
            if (!overriddens.empty() && GetEntityDef(overriddens.front()) == nullptr)
            {
                reject(block, "no definition " + overriddens.front(), "parent");
                continue;
            }
            if (overriddens.empty() && !HasKey(file, block, "Components"))
            {
                reject(block, "no Components list and no definition to take it from", "parent");
                continue;
            }
            const unsigned serializedId = static_cast<unsigned>(std::atoi(blockName.c_str() + idStart + 1));
            if (m_serializedEntities.count(serializedId) != 0)
            {
                reject(block, "another entity block carries the id " + std::to_string(serializedId),
                       "getLevelEntity(blockName) == nullptr");
                continue;
            }
            Entity* entity = m_entityPool.Construct();
            std::unique_lock lock(m_mutex);
            m_serializedEntities[serializedId] = entity;
            blockEntities[block] = entity;
            continue;
        }

        if (levelComponents.count(blockName) != 0)
        {
            reject(block, "a second block of that name", "getLevelComponent(blockName) == nullptr");
            continue;
        }
        const meta::ComponentType* componentmeta = ComponentMetaOf(baseName);
        if (!componentmeta)
        {
            reject(block, "Block " + blockName + " isn't a component or entity",
                   "!\"Non Entity/Component block in Level file\"");
            continue;
        }
        if (componentmeta->IsSingleton())
            continue;

        Component* component = nullptr;
        if (!overriddens.empty())
        {
            const Component* parent = GetComponentDef(overriddens.front());
            if (!parent || std::strcmp(parent->GetTypeName(), componentmeta->GetName()) != 0)
            {
                reject(block, "no " + baseName + " definition " + overriddens.front(), "parent");
                continue;
            }
            component = parent->Clone();
            component->m_parent = nullptr;
        }
        else if (!(component = AllocateComponent(componentmeta)))
        {
            skipped[block] = true;
            continue;
        }
        component->m_meta = componentmeta;
        levelComponents[blockName] = component;
    }

    // Second pass: components of the entities, then values. Entity references resolve through
    // the serialized ids, so they may name entities whose blocks come later.
    const ComponentLookUp lookUp = [&levelComponents](const std::string& blockName) -> Component*
    {
        const auto found = levelComponents.find(blockName);
        return found == levelComponents.end() ? nullptr : found->second;
    };
    for (int block = 0; block < static_cast<int>(blockCount); ++block)
    {
        if (skipped[block])
            continue;
        const std::string blockName = file.GetBlockName(block);
        TextSerializer::GetOverriddenString(file.GetString(block, "type", ""), baseName, overriddens, ',');
        if (baseName == "Entity")
        {
            Entity* entity = blockEntities[block];
            ASSERT_AT(entity != nullptr, "entity != nullptr", __FILE__, __LINE__);
            if (!entity)
                continue;
            const std::size_t idStart = blockName.rfind('_');
            entity->m_name = blockName.substr(0, idStart);
            EntityDef* entityDef = overriddens.empty() ? nullptr : GetEntityDef(overriddens.front());
            if (entityDef)
            {
                std::unique_lock lock(m_mutex);
                ++m_cloneCounts[entityDef->GetId()];
            }
            ReadEntityComponents(file, block, entity, entityDef, blockName.substr(idStart + 1), lookUp);
            std::unique_lock lock(m_mutex);
            m_parentEntityDefs[entity->GetId()] = entityDef;
            continue;
        }

        Component* component = FindBlockComponent(baseName, blockName, lookUp);
        if (!component)
            continue;
        const meta::ComponentType* componentmeta = component->m_meta;

        // A block written against a definition holds only what differs from it: every member it
        // lacks, pointers too, keeps the definition's value.
        if (!componentmeta->IsSingleton() && !overriddens.empty())
        {
            for (const meta::Member* member : componentmeta->GetAllMembersSorted())
                if (HasKey(file, block, member->GetName()))
                    member->Deserialize(component, file, block);
        }
        else
            componentmeta->DeserializeAllMembers(component, file, block);
    }

    for (auto& [blockName, component] : levelComponents)
    {
        if (component->m_parent != nullptr)
            continue;
        ReportBlockProblem(file, blockName, "no entity of the level takes this component");
        ASSERT_AT(false, "!\"Level component with no parent\"", __FILE__, __LINE__);
        component->Release();
    }
    levelComponents.clear();
    file.CloseFile();

    // Announced in file order; every entity of the file stays findable by serialized id meanwhile.
    for (Entity* entity : blockEntities)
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
    return true;
}

bool Design::WriteLevel(const std::string& path)
{
    TextSerializer file;
    if (!file.CreateFileA(path))
    {
        ASSERT_AT(false, "!\"Level file not found\"", __FILE__, __LINE__);
        return false;
    }

    std::vector<Entity*> entities;
    {
        std::shared_lock lock(m_mutex);
        entities.reserve(m_entities.size());
        for (const auto& [id, entity] : m_entities)
            entities.push_back(entity);
    }
    std::sort(entities.begin(), entities.end(),
              [](const Entity* a, const Entity* b) { return a->GetId() < b->GetId(); });

    std::vector<std::string> names;
    for (Entity* entity : entities)
    {
        const EntityDef* parent = GetParentEntityDef(entity);
        const std::string id = std::to_string(entity->GetId());

        // A component without a meta type cannot be written; listing it would break the reload.
        auto components = SortedComponents(*entity);
        std::erase_if(components,
                      [](const auto& entry)
                      {
                          ASSERT_AT(entry.second && entry.second->m_meta, "metadata != nullptr", __FILE__,
                                    __LINE__);
                          return !entry.second || !entry.second->m_meta;
                      });

        const int block = file.GetBlockId(entity->m_name + "_" + id, true);
        file.SetString(block, "type", parent ? "Entity(" + parent->m_name + ")" : std::string("Entity"));
        ASSERT_AT(parent || !entity->m_components.empty(), "!entity->m_components.empty()", __FILE__,
                  __LINE__);

        // An entity whose types differ from its definition's (the definition was edited after the
        // clone) lists them, so that the reload gives it the same ones.
        if (!parent || parent->m_componentMask != entity->m_componentMask)
        {
            names.clear();
            for (const auto& [type, component] : components)
                names.emplace_back(component->GetTypeName());
            file.SetWordList(block, "Components", names, ',');
        }

        for (const auto& [type, component] : components)
        {
            const meta::ComponentType* metadata = component->m_meta;
            const Component* parentComponent = parent ? parent->GetComponent(type) : nullptr;
            ASSERT_AT(parent == nullptr || parentComponent != nullptr,
                      "parent == nullptr || parentComponent != nullptr", __FILE__, __LINE__);
            const std::string className = component->GetTypeName();
            if (parentComponent)
            {
                ASSERT_AT(component->GetMeta() == parentComponent->GetMeta(),
                          "component->GetMeta() == parentComponent->GetMeta()", __FILE__, __LINE__);
            }
            if (parentComponent && component->GetMeta() == parentComponent->GetMeta())
            {
                if (metadata->Compare(component, parentComponent))
                    continue;
                const int componentBlock = file.GetBlockId(className + "_" + id, true);
                file.SetString(componentBlock, "type",
                               className + "(" + className + "_" + parent->m_name + ")");
                for (const meta::Member* member : metadata->GetAllMembersSorted())
                {
                    const meta::Type* memberType = member->GetType();
                    if (memberType && !memberType->Compare(MemberAddress(component, member),
                                                           MemberAddress(parentComponent, member)))
                        member->Serialize(component, file, componentBlock);
                }
                continue;
            }
            const int componentBlock = file.GetBlockId(className + "_" + id, true);
            file.SetString(componentBlock, "type", className);
            metadata->SerializeAllMembers(component, file, componentBlock);
        }
    }

    if (m_singletonEntity)
    {
        for (const auto& [type, component] : SortedComponents(*m_singletonEntity))
        {
            const meta::ComponentType* metadata = component->m_meta;
            ASSERT_AT(metadata != nullptr && metadata->IsSingleton(),
                      "metadata != nullptr && metadata->IsSingleton()", __FILE__, __LINE__);
            if (!metadata || !metadata->IsSingleton() || metadata->GetAllMembersSorted().empty())
                continue;
            const int block = file.GetBlockId(component->GetTypeName(), true);
            file.SetString(block, "type", component->GetTypeName());
            metadata->SerializeAllMembers(component, file, block);
        }
    }

    const bool saved = file.SaveFile();
    file.CloseFile();
    return saved;
}

bool Design::SaveLevel()
{
    return SaveLevel(m_levelName);
}

bool Design::SaveLevel(const std::string& name)
{
    if (!IsPlainFileName(name))
    {
        Base::ReportProblem("SaveLevel: '" + name + "' is no plain file name; nothing was saved");
        return false;
    }
    return WriteLevel(LevelPath(name));
}

bool Design::SaveGame(const std::string& name)
{
    if (!IsPlainFileName(name))
    {
        Base::ReportProblem("SaveGame: '" + name + "' is no plain file name; nothing was saved");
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
