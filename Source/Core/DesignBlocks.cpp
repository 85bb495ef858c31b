// What the design and level readers share: a block's type, the component a block sets, the
// components an entity block lists or takes from its definition, and the one report of a block
// that cannot be read.

#include "Base/AssertHandler.h"
#include "Base/TextSerializer.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/MetaManager.h"

#include <cstring>
#include <mutex>

// Turns blocks of text into components held by an entity, and a component back into a block. A
// block's type leads through ComponentMetaOf to a class; ReadEntityComponents walks the block's
// own list or the definition's, asks the caller's lookUp for each component, falls back on a
// clone, and lets AttachBlockComponent check owner and class before AttachComponent links it.
// RejectBlock reports file, block and reason, then fails an assertion with the text it is given;
// it returns nothing, so the caller must do the skipping itself.
void Design::RejectBlock(const TextSerializer& file, const std::string& blockName, const std::string& what,
                         const char* assertion, const char* sourceFile, int sourceLine)
{
    Base::ReportProblem(Base::ReportName(file.GetPath()) + ": block [" + Base::ReportName(blockName) +
                        "]: " + what);
    ASSERT_AT(false, assertion, sourceFile, sourceLine);
}

// Splits the type text at commas into type.base, which the design file compares with "Entity" and
// otherwise takes for a class name, and type.names, which must be empty there.
Design::BlockType Design::ReadBlockType(const TextSerializer& file, int block)
{
    BlockType type;
    TextSerializer::GetOverriddenString(file.GetString(block, "type", ""), type.base, type.names, ',');
    return type;
}

const meta::ComponentType* Design::ComponentMetaOf(const std::string& className)
{
    return meta::Cast<meta::ComponentType>(meta::GetName(className.c_str()));
}

// The new component gets its m_meta here, but its name, owner and map entry are left to the
// caller. Null comes back for a null meta or a failed allocation.
Component* Design::AllocateComponent(const meta::ComponentType* meta)
{
    ASSERT_AT(meta != nullptr, "componentmeta != nullptr", __FILE__, __LINE__);
    if (!meta)
        return nullptr;
    auto* component = static_cast<Component*>(meta->Allocate());
    if (component)
        component->m_meta = meta;
    return component;
}

// Map entry and mask bit change together, because HasComponentType reads only the mask and
// GetComponent only the map. The slot must be empty, since a pointer already there would be
// overwritten without a Release, and the type must be below 64, the size of the mask.
void Design::AttachComponent(Entity* owner, Component* component, ComponentType type)
{
    component->m_parent = owner;
    owner->m_components[type] = component;
    owner->m_componentMask.set(type);
}

Component* Design::FindBlockComponent(const std::string& className, const std::string& blockName,
                                      const ComponentLookUp& lookUp)
{
    const meta::ComponentType* componentmeta = ComponentMetaOf(className);
    ASSERT_AT(componentmeta != nullptr, "componentmeta != nullptr", __FILE__, __LINE__);
    if (!componentmeta)
        return nullptr;
    const bool singleton = componentmeta->IsSingleton();
    // A singleton class is found by its class name whatever the block is called; lookUp serves the
    // other classes, by block name.
    Component* component = singleton ? GetComponentDef(componentmeta->GetName()) : lookUp(blockName);
    ASSERT_AT(component, "component", __FILE__, __LINE__);
    if (!component)
        return nullptr;
    // The first pass over the design file enters components without a name. They get it here, and
    // WriteUnlistedComponents later sorts and writes by it.
    component->m_name = singleton ? componentmeta->GetName() : blockName;
    component->m_meta = componentmeta;
    return component;
}

// The suffix completes the block names: class Transform with suffix "Door_7" is looked up as
// "Transform_Door_7". A null parent, as for the design file's own definitions, makes the
// Components list mandatory.
void Design::ReadEntityComponents(TextSerializer& file, int block, Entity* entity, EntityDef* parent,
                                  const std::string& suffix, const ComponentLookUp& lookUp)
{
    std::vector<std::string> words;
    if (file.GetWordList(block, "Components", words, ','))
        AttachListedComponents(file, block, entity, parent, suffix, lookUp, words);
    else
        AttachDefinitionComponents(file, block, entity, parent, suffix, lookUp);
}

void Design::AttachListedComponents(const TextSerializer& file, int block, Entity* entity,
                                    const EntityDef* parent, const std::string& suffix,
                                    const ComponentLookUp& lookUp, const std::vector<std::string>& words)
{
    const std::string blockName = file.GetBlockName(block);
    for (const std::string& word : words)
    {
        // A listed name must be an ordinary class that the entity holds no component of yet.
        const ComponentType type = GetComponentType(word);
        const std::string name = "'" + Base::ReportName(word) + "'";
        if (type == e_ctUnknown)
        {
            RejectBlock(file, blockName, name + " in Components is no component class",
                        "type != ComponentType::e_ctUnknown");
            continue;
        }
        if (IsSingletonComponent(type))
        {
            RejectBlock(file, blockName, name + " in Components is a singleton class",
                        "!IsSingletonComponent(type)");
            continue;
        }
        // Tests the type, not the text, because two spellings can name one class. Without this the
        // second component would replace the first in the map, and the first would never be
        // released by the entity.
        if (entity->HasComponentType(type))
        {
            RejectBlock(file, blockName, name + " is listed twice in Components",
                        "!entity->HasComponentType(type)");
            continue;
        }

        // The block of that class for this entity, else a copy of the definition's component.
        const std::string componentName = std::string(GetComponentTypeName(type)) + "_" + suffix;
        Component* component = lookUp(componentName);
        const Component* parentComponent = parent ? parent->GetComponent(type) : nullptr;
        if (!component && parentComponent)
        {
            component = parentComponent->Clone();
            // AttachBlockComponent refuses a component that has an owner, so the copy must start
            // without one.
            component->m_parent = nullptr;
        }
        if (!component)
        {
            RejectBlock(file, blockName,
                        "no block [" + Base::ReportName(componentName) + "] for its " + Base::ReportName(word),
                        "component");
            continue;
        }
        AttachBlockComponent(file, blockName, entity, component, type, "component->m_parent == nullptr");
    }
}

// The map of the definition is unordered, so nothing here may rely on the order in which
// components are attached.
void Design::AttachDefinitionComponents(const TextSerializer& file, int block, Entity* entity,
                                        const EntityDef* parent, const std::string& suffix,
                                        const ComponentLookUp& lookUp)
{
    const std::string blockName = file.GetBlockName(block);
    if (!parent)
    {
        RejectBlock(file, blockName, "no Components list and no definition to take it from", "parent");
        return;
    }

    // Every type of the definition: the entity's own block of it, else a copy of the definition's.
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
        AttachBlockComponent(file, blockName, entity, newComponent, type, "newComponent->m_parent == nullptr");
    }
}

// Returns false and leaves the entity as it was if the component is refused. The owner test keeps
// two entities from both releasing one component.
bool Design::AttachBlockComponent(const TextSerializer& file, const std::string& blockName, Entity* entity,
                                  Component* component, ComponentType type, const char* ownedText)
{
    const char* className = GetComponentTypeName(type);
    if (component->m_parent != nullptr)
    {
        RejectBlock(file, blockName, std::string("the ") + className + " it names belongs to another entity",
                    ownedText);
        return false;
    }
    // A block is found by name alone, so [Transform_Door] could hold a component of another class.
    // GetComponent<T> casts by type without checking, so such a component must not get in.
    if (std::strcmp(component->GetTypeName(), className) != 0)
    {
        RejectBlock(file, blockName,
                    std::string("its ") + className + " block holds a " + component->GetTypeName(),
                    "!\"Component block of another class\"");
        return false;
    }
    AttachComponent(entity, component, type);
    return true;
}

// The component's m_meta must not be null. The type entry is what the next load picks the class
// by.
void Design::WriteComponentBlock(TextSerializer& file, const std::string& blockName, const Component& component)
{
    const int block = file.GetBlockId(blockName, true);
    file.SetString(block, "type", component.GetTypeName());
    component.m_meta->SerializeAllMembers(&component, file, block);
}
