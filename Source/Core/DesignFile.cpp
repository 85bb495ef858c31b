// The design file "Levels/design.txt": every entity definition with its component definitions.
// A block that cannot be read is reported once, naming the file and the block, and skipped; the
// rest of the file loads.

#include "Base/AssertHandler.h"
#include "Core/Components.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Base/Log.h"
#include "Core/MetaManager.h"
#include "Base/TextSerializer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
const char* const kDesignFile = "Levels/design.txt";

void SplitType(const TextSerializer& file, int block, std::string& baseName,
               std::vector<std::string>& overriddens)
{
    TextSerializer::GetOverriddenString(file.GetString(block, "type", ""), baseName, overriddens, ',');
}
} // namespace

void Design::ReportBlockProblem(const TextSerializer& file, const std::string& blockName,
                                const std::string& what)
{
    const std::string text = file.GetPath() + ": block [" + blockName + "]: " + what;
    if (Log* log = GetCoreLog())
        log->Write("%s", text.c_str());
    else
        Base::ReportProblem(text);
}

const meta::ComponentType* Design::ComponentMetaOf(const std::string& className)
{
    return meta::Cast<meta::ComponentType>(meta::GetName(className.c_str()));
}

Component* Design::FindBlockComponent(const std::string& className, const std::string& blockName,
                                      const ComponentLookUp& lookUp)
{
    const meta::ComponentType* componentmeta = ComponentMetaOf(className);
    ASSERT_AT(componentmeta != nullptr, "componentmeta != nullptr", __FILE__, __LINE__);
    if (!componentmeta)
        return nullptr;
    const bool singleton = componentmeta->IsSingleton();
    Component* component = singleton ? GetComponentDef(componentmeta->GetName()) : lookUp(blockName);
    ASSERT_AT(component, "component", __FILE__, __LINE__);
    if (!component)
        return nullptr;
    component->m_name = singleton ? componentmeta->GetName() : blockName;
    component->m_meta = componentmeta;
    return component;
}

bool Design::LoadDesign()
{
    if (s_treeHooks.create)
        s_treeHooks.create();
    CreateSingletonEntity();
    CreateScannerObjectDef();

    TextSerializer file;
    if (!file.OpenFile(kDesignFile))
    {
        ASSERT_AT(false, "!\"Design file not found\"", __FILE__, __LINE__);
        return false;
    }

    // Blocks the first pass could not take are left out of the second, so each problem is
    // reported once.
    std::vector<bool> skipped(static_cast<std::size_t>(file.GetBlockCount()), false);
    std::string baseName;
    std::vector<std::string> overriddens;

    // First pass: every definition and component definition exists afterwards, so blocks may
    // come in any order.
    for (int block = 0; block < file.GetBlockCount(); ++block)
    {
        const std::string blockName = file.GetBlockName(block);
        SplitType(file, block, baseName, overriddens);
        if (GetEntityDef(blockName) != nullptr || GetComponentDef(blockName) != nullptr)
        {
            ReportBlockProblem(file, blockName, "the name is taken already; the block is skipped");
            ASSERT_AT(false, "GetEntityDef(blockName) == nullptr && GetComponentDef(blockName) == nullptr",
                      __FILE__, __LINE__);
            skipped[block] = true;
            continue;
        }
        if (!overriddens.empty())
        {
            ReportBlockProblem(file, blockName, "a design block names no other block in its type; skipped");
            ASSERT_AT(false, "overriddens.empty()", __FILE__, __LINE__);
            skipped[block] = true;
            continue;
        }
        if (baseName == "Entity")
        {
            NewEntityDef(blockName);
            continue;
        }

        const meta::ComponentType* componentmeta = ComponentMetaOf(baseName);
        if (!componentmeta)
        {
            ReportBlockProblem(file, blockName, "Block " + blockName + " isn't a component or entity");
            ASSERT_AT(false, "!\"Non Entity/Component block in design file\"", __FILE__, __LINE__);
            skipped[block] = true;
            continue;
        }
        if (componentmeta->IsSingleton())
            continue;
        Component* component = AllocateComponent(componentmeta);
        if (!component)
        {
            skipped[block] = true;
            continue;
        }
        std::unique_lock lock(m_mutex);
        m_componentDefs[blockName] = component;
    }

    // Second pass: the values, and the components of each definition.
    const ComponentLookUp lookUp = [this](const std::string& name) { return GetComponentDef(name); };
    for (int block = 0; block < file.GetBlockCount(); ++block)
    {
        if (skipped[block])
            continue;
        const std::string blockName = file.GetBlockName(block);
        SplitType(file, block, baseName, overriddens);
        if (baseName == "Entity")
        {
            EntityDef* entityDef = GetEntityDef(blockName);
            ASSERT_AT(entityDef != nullptr, "entity != nullptr", __FILE__, __LINE__);
            if (!entityDef)
                continue;
            entityDef->m_name = blockName;
            ReadEntityComponents(file, block, entityDef, nullptr, blockName, lookUp);
            continue;
        }

        if (Component* component = FindBlockComponent(baseName, blockName, lookUp))
            component->m_meta->DeserializeAllMembers(component, file, block);
    }

    file.CloseFile();
    m_lastDesignObjectId = GameObj::GetLastObjectId();
    return true;
}

void Design::ReadEntityComponents(TextSerializer& file, int block, Entity* entity, EntityDef* parent,
                                  const std::string& suffix, const ComponentLookUp& lookUp)
{
    const std::string blockName = file.GetBlockName(block);

    // Enters the component unless it cannot belong to this entity; false after a report.
    const auto attach = [&](Component* component, ComponentType type, const char* ownedText)
    {
        const char* className = GetComponentTypeName(type);
        if (component->m_parent != nullptr)
        {
            ReportBlockProblem(file, blockName,
                               std::string("the ") + className + " it names belongs to another entity");
            ASSERT_AT(false, ownedText, __FILE__, __LINE__);
            return false;
        }
        if (std::strcmp(component->GetTypeName(), className) != 0)
        {
            ReportBlockProblem(file, blockName,
                               std::string("its ") + className + " block holds a " +
                                   component->GetTypeName());
            ASSERT_AT(false, "!\"Component block of another class\"", __FILE__, __LINE__);
            return false;
        }
        AttachComponent(entity, component, type);
        return true;
    };

    std::vector<std::string> words;
    if (file.GetWordList(block, "Components", words, ','))
    {
        for (const std::string& word : words)
        {
            const ComponentType type = GetComponentType(word);
            if (type == e_ctUnknown)
            {
                ReportBlockProblem(file, blockName, "'" + word + "' in Components is no component class");
                ASSERT_AT(false, "type != ComponentType::e_ctUnknown", __FILE__, __LINE__);
                continue;
            }
            if (IsSingletonComponent(type))
            {
                ReportBlockProblem(file, blockName, "'" + word + "' in Components is a singleton class");
                ASSERT_AT(false, "!IsSingletonComponent(type)", __FILE__, __LINE__);
                continue;
            }
            if (entity->HasComponentType(type))
            {
                ReportBlockProblem(file, blockName, "'" + word + "' is listed twice in Components");
                ASSERT_AT(false, "!entity->HasComponentType(type)", __FILE__, __LINE__);
                continue;
            }

            const std::string componentName = std::string(GetComponentTypeName(type)) + "_" + suffix;
            Component* component = lookUp(componentName);
            if (!component && parent)
            {
                if (const Component* parentComponent = parent->GetComponent(type))
                {
                    component = parentComponent->Clone();
                    component->m_parent = nullptr;
                }
            }
            if (!component)
            {
                ReportBlockProblem(file, blockName, "no block [" + componentName + "] for its " + word);
                ASSERT_AT(false, "component", __FILE__, __LINE__);
                continue;
            }
            attach(component, type, "component->m_parent == nullptr");
        }
        return;
    }

    if (!parent)
    {
        ReportBlockProblem(file, blockName, "no Components list and no definition to take it from");
        ASSERT_AT(false, "parent", __FILE__, __LINE__);
        return;
    }
    for (const auto& [type, parentComponent] : parent->m_components)
    {
        if (!parentComponent)
            continue;
        Component* newComponent = lookUp(std::string(parentComponent->GetTypeName()) + "_" + suffix);
        if (!newComponent)
        {
            newComponent = parentComponent->Clone();
            newComponent->m_parent = nullptr;
        }
        attach(newComponent, type, "newComponent->m_parent == nullptr");
    }
}

bool Design::SaveDesign()
{
    TextSerializer file;
    if (!file.CreateFileA(kDesignFile))
    {
        ASSERT_AT(false, "!\"Design file not found\"", __FILE__, __LINE__);
        return false;
    }

    // By name and by type id, so that the file does not change from save to save.
    std::vector<const EntityDef*> entityDefs;
    for (const auto& [name, entityDef] : m_entityDefs)
        if (std::find(m_builtInEntityDefs.begin(), m_builtInEntityDefs.end(), entityDef) ==
            m_builtInEntityDefs.end())
            entityDefs.push_back(entityDef);
    std::sort(entityDefs.begin(), entityDefs.end(),
              [](const EntityDef* a, const EntityDef* b) { return a->m_name < b->m_name; });

    std::vector<const Component*> components;
    std::vector<std::string> names;
    for (const EntityDef* entityDef : entityDefs)
    {
        // A component without a meta type cannot be written; listing it would break the reload.
        components.clear();
        for (const auto& [type, component] : entityDef->m_components)
        {
            ASSERT_AT(component && component->m_meta != nullptr, "metadata != nullptr", __FILE__, __LINE__);
            if (component && component->m_meta)
                components.push_back(component);
        }
        std::sort(components.begin(), components.end(),
                  [](const Component* a, const Component* b)
                  { return GetComponentType(a->GetTypeName()) < GetComponentType(b->GetTypeName()); });

        const int block = file.GetBlockId(entityDef->m_name, true);
        file.SetString(block, "type", "Entity");
        names.clear();
        for (const Component* component : components)
            names.emplace_back(component->GetTypeName());
        file.SetWordList(block, "Components", names, ',');

        for (const Component* component : components)
        {
            const int componentBlock =
                file.GetBlockId(std::string(component->GetTypeName()) + "_" + entityDef->m_name, true);
            file.SetString(componentBlock, "type", component->GetTypeName());
            component->m_meta->SerializeAllMembers(component, file, componentBlock);
        }
    }

    const bool saved = file.SaveFile();
    file.CloseFile();
    return saved;
}
