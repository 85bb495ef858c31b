// The design file "Levels/design.txt": every entity definition with its component definitions,
// the component blocks that no definition lists and the Singleton's starting values. A block that
// cannot be read is reported once, naming the file and the block, and skipped; the rest of the
// file loads.

#include "Base/AssertHandler.h"
#include "Base/TextSerializer.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/MetaManager.h"

#include <algorithm>
#include <mutex>

namespace
{
const char* const kDesignFile = "Levels/design.txt";
} // namespace

bool Design::LoadDesign()
{
    // The objects the code provides come first, so the file's blocks can set their values.
    if (s_treeHooks.create)
        s_treeHooks.create();
    CreateSingletonEntity();
    CreateScannerObjectDef();

    m_singletonBlocks.clear();
    TextSerializer file;
    if (!file.OpenFile(kDesignFile))
    {
        ASSERT_AT(false, "!\"Design file not found\"", __FILE__, __LINE__);
        return false;
    }

    // Blocks the first pass could not take are left out of the second, so each problem is
    // reported once. After the first pass every definition and component definition exists,
    // so blocks may come in any order.
    std::vector<bool> skipped(static_cast<std::size_t>(file.GetBlockCount()), false);
    for (int block = 0; block < file.GetBlockCount(); ++block)
        skipped[block] = !CreateDesignObject(file, block);
    for (int block = 0; block < file.GetBlockCount(); ++block)
        if (!skipped[block])
            ReadDesignBlock(file, block);

    file.CloseFile();
    m_lastDesignObjectId = GameObj::GetLastObjectId();
    return true;
}

bool Design::CreateDesignObject(const TextSerializer& file, int block)
{
    const std::string blockName = file.GetBlockName(block);
    const BlockType type = ReadBlockType(file, block);
    const bool singletonBlockName =
        std::any_of(m_singletonBlocks.begin(), m_singletonBlocks.end(),
                    [&](const auto& singletonBlock) { return singletonBlock.first == blockName; });
    if (GetEntityDef(blockName) != nullptr || GetComponentDef(blockName) != nullptr || singletonBlockName)
    {
        RejectBlock(file, blockName, "the name is taken already; the block is skipped",
                    "GetEntityDef(blockName) == nullptr && GetComponentDef(blockName) == nullptr");
        return false;
    }
    if (!type.names.empty())
    {
        RejectBlock(file, blockName, "a design block names no other block in its type; skipped",
                    "overriddens.empty()");
        return false;
    }
    if (type.base == "Entity")
    {
        NewEntityDef(blockName);
        return true;
    }

    const meta::ComponentType* componentmeta = ComponentMetaOf(type.base);
    if (!componentmeta)
    {
        RejectBlock(file, blockName, "Block " + Base::ReportName(blockName) + " isn't a component or entity",
                    "!\"Non Entity/Component block in design file\"");
        return false;
    }

    // A singleton block sets the Singleton's component; it is written back under its own name.
    if (componentmeta->IsSingleton())
    {
        m_singletonBlocks.emplace_back(blockName, componentmeta->GetName());
        return true;
    }
    Component* component = AllocateComponent(componentmeta);
    if (!component)
        return false;
    std::unique_lock lock(m_mutex);
    m_componentDefs[blockName] = component;
    return true;
}

void Design::ReadDesignBlock(TextSerializer& file, int block)
{
    const std::string blockName = file.GetBlockName(block);
    const BlockType type = ReadBlockType(file, block);
    const ComponentLookUp lookUp = [this](const std::string& name) { return GetComponentDef(name); };
    if (type.base == "Entity")
    {
        EntityDef* entityDef = GetEntityDef(blockName);
        ASSERT_AT(entityDef != nullptr, "entity != nullptr", __FILE__, __LINE__);
        if (!entityDef)
            return;
        entityDef->m_name = blockName;
        ReadEntityComponents(file, block, entityDef, nullptr, blockName, lookUp);
        return;
    }
    if (Component* component = FindBlockComponent(type.base, blockName, lookUp))
        component->m_meta->DeserializeAllMembers(component, file, block);
}

bool Design::SaveDesign()
{
    TextSerializer file;
    if (!file.CreateFileA(kDesignFile))
    {
        ASSERT_AT(false, "!\"Design file not found\"", __FILE__, __LINE__);
        return false;
    }

    // By name, so that the file does not change from save to save.
    std::vector<const EntityDef*> entityDefs;
    for (const auto& [name, entityDef] : m_entityDefs)
        if (std::find(m_builtInEntityDefs.begin(), m_builtInEntityDefs.end(), entityDef) ==
            m_builtInEntityDefs.end())
            entityDefs.push_back(entityDef);
    std::sort(entityDefs.begin(), entityDefs.end(),
              [](const EntityDef* a, const EntityDef* b) { return a->m_name < b->m_name; });
    for (const EntityDef* entityDef : entityDefs)
        WriteEntityDef(file, *entityDef);
    WriteUnlistedComponents(file);
    WriteSingletonBlocks(file);

    const bool saved = file.SaveFile();
    file.CloseFile();
    return saved;
}

void Design::WriteEntityDef(TextSerializer& file, const EntityDef& entityDef) const
{
    // In type-id order. A component without a meta type cannot be written; listing it would break
    // the reload.
    std::vector<const Component*> components;
    for (const auto& [type, component] : entityDef.m_components)
    {
        ASSERT_AT(component && component->m_meta != nullptr, "metadata != nullptr", __FILE__, __LINE__);
        if (component && component->m_meta)
            components.push_back(component);
    }
    std::sort(components.begin(), components.end(),
              [](const Component* a, const Component* b)
              { return GetComponentType(a->GetTypeName()) < GetComponentType(b->GetTypeName()); });

    const int block = file.GetBlockId(entityDef.m_name, true);
    file.SetString(block, "type", "Entity");
    std::vector<std::string> names;
    for (const Component* component : components)
        names.emplace_back(component->GetTypeName());
    file.SetWordList(block, "Components", names, ',');

    for (const Component* component : components)
        WriteComponentBlock(file, std::string(component->GetTypeName()) + "_" + entityDef.m_name, *component);
}

void Design::WriteUnlistedComponents(TextSerializer& file) const
{
    // By block name, as the definitions are.
    std::vector<const Component*> unlisted;
    for (const auto& [name, component] : m_componentDefs)
        if (component && component->m_parent == nullptr && component->m_meta)
            unlisted.push_back(component);
    std::sort(unlisted.begin(), unlisted.end(),
              [](const Component* a, const Component* b) { return a->m_name < b->m_name; });
    for (const Component* component : unlisted)
        WriteComponentBlock(file, component->m_name, *component);
}

void Design::WriteSingletonBlocks(TextSerializer& file) const
{
    // Under the names and in the order the file that was read gave them, with today's values.
    for (const auto& [blockName, className] : m_singletonBlocks)
        if (const Component* component = GetComponentDef(className); component && component->m_meta)
            WriteComponentBlock(file, blockName, *component);
}
