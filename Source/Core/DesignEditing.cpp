// Editing entity definitions in the level editor: new definitions, renaming, and adding or
// removing components. A definition's component stays entered under its class name, "_" and the
// definition's name. A name that is taken already is refused rather than replaced.

#include "Base/AssertHandler.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/MetaManager.h"

#include <mutex>

namespace
{

// The key of a definition's component in m_componentDefs: "Transform" and "Door" give
// "Transform_Door". WriteEntityDef and the look-ups in ReadEntityComponents build the same form,
// so a change here must be made there too.
std::string BlockName(const char* className, const std::string& entityDefName)
{
    return std::string(className) + "_" + entityDefName;
}
} // namespace

// With three definitions the first candidate is "NEW_DESIGN_3"; if that or
// "Transform_NEW_DESIGN_3" is taken, "NEW_DESIGN_4" is tried. The component name is tested as well
// because the assignment below would replace an entry of that name. If no Transform can be
// allocated, the definition is returned without one.
EntityDef* Design::CreateEntityDef()
{
    // The count names the first candidate; a taken name moves on to the next number.
    std::size_t number = m_entityDefs.size();
    std::string name;
    do
        name = "NEW_DESIGN_" + std::to_string(number++);
    while (GetEntityDef(name) != nullptr || GetComponentDef(BlockName("Transform", name)) != nullptr);

    EntityDef* entityDef = NewEntityDef(name);
    if (Component* transform = AllocateComponent(ComponentMetaOf("Transform")))
    {
        transform->m_name = BlockName("Transform", name);
        AttachComponent(entityDef, transform, e_ctTransform);
        std::unique_lock lock(m_mutex);
        m_componentDefs[transform->m_name] = transform;
    }
    return entityDef;
}

// Moves the definition and its components to new keys, for example "Door" to "Gate" and
// "Transform_Door" to "Transform_Gate". Every check comes before the first change, so a refused
// rename leaves both maps as they were. The present name is accepted and does nothing.
void Design::ChangeEntityDefName(EntityDef* entityDef, const std::string& name)
{
    // Finding the name is not enough: the entry must also point to this very definition, or the
    // rename would move another one's entry.
    const auto entry = entityDef ? m_entityDefs.find(entityDef->m_name) : m_entityDefs.end();
    ASSERT_AT(entry != m_entityDefs.end() && entry->second == entityDef,
              "entry != m_entityDefs.end() && entry->second == entityDef", __FILE__, __LINE__);
    if (entry == m_entityDefs.end() || entry->second != entityDef || name == entityDef->m_name)
        return;

    // Refused before anything moves: the name or one of the new block names is taken.
    bool taken = GetEntityDef(name) != nullptr;
    for (const auto& [type, component] : entityDef->m_components)
        taken = taken || GetComponentDef(BlockName(component->GetTypeName(), name)) != nullptr;
    if (taken)
    {
        Base::ReportProblem("ChangeEntityDefName: the name " + name +
                            " or one of its component names is taken");
        ASSERT_AT(false, "GetEntityDef(name) == nullptr", __FILE__, __LINE__);
        return;
    }

    std::unique_lock lock(m_mutex);
    for (const auto& [type, component] : entityDef->m_components)
    {
        const std::string serializedName = BlockName(component->GetTypeName(), entityDef->m_name);
        const auto found = m_componentDefs.find(serializedName);
        ASSERT_AT(found != m_componentDefs.end(),
                  "m_componentDefs.find(serializedName) != m_componentDefs.end()", __FILE__, __LINE__);
        // An entry under the old name that points to some other component is left alone.
        if (found != m_componentDefs.end() && found->second == component)
            m_componentDefs.erase(found);
        // The component's name and its key change together, since code that holds only the
        // component, such as WriteUnlistedComponents, goes by m_name.
        component->m_name = BlockName(component->GetTypeName(), name);
        m_componentDefs[component->m_name] = component;
    }
    // The loop above builds the old keys from entityDef->m_name, so the definition itself is
    // renamed only after it. The iterator is still valid because m_entityDefs has not been touched
    // since the find.
    m_entityDefs.erase(entry);
    entityDef->m_name = name;
    m_entityDefs[name] = entityDef;
}

// Gives the definition a new component with the values its allocation leaves. A null definition, a
// class it holds already, an unknown or singleton class and a taken name all return with nothing
// changed.
void Design::AddComponent(EntityDef* entityDef, const std::string& name)
{
    ASSERT_AT(entityDef != nullptr, "entityDef != nullptr", __FILE__, __LINE__);
    if (!entityDef)
        return;
    if (HasComponent(entityDef, name))
    {
        ASSERT_AT(false, "!HasComponent(entity, name)", __FILE__, __LINE__);
        return;
    }

    // The canonical class name, so that "Transform const" makes the "Transform" entry.
    const ComponentType type = GetComponentType(name);
    const meta::ComponentType* componentmeta =
        type == e_ctUnknown ? nullptr : ComponentMetaOf(GetComponentTypeName(type));
    ASSERT_AT(componentmeta != nullptr, "componentmeta != nullptr", __FILE__, __LINE__);
    if (!componentmeta)
        return;
    if (componentmeta->IsSingleton())
    {
        ASSERT_AT(false, "!IsSingletonComponent(type)", __FILE__, __LINE__);
        return;
    }
    const std::string serializedName = BlockName(GetComponentTypeName(type), entityDef->m_name);
    // A component that no definition lists can hold this name, as a design block "Transform_Door"
    // does when "Door" leaves Transform out. Assigning over it would lose that component.
    if (GetComponentDef(serializedName) != nullptr)
    {
        Base::ReportProblem("AddComponent: a component definition " + serializedName + " exists already");
        ASSERT_AT(false, "m_componentDefs.find(serializedName) == m_componentDefs.end()", __FILE__, __LINE__);
        return;
    }

    Component* component = AllocateComponent(componentmeta);
    if (!component)
        return;
    component->m_name = serializedName;
    AttachComponent(entityDef, component, type);
    std::unique_lock lock(m_mutex);
    m_componentDefs[serializedName] = component;
}

// Undoes AddComponent: the component leaves m_componentDefs, the definition's map and the mask
// before it is released. A null definition is caught by HasComponent.
void Design::RemoveComponent(EntityDef* entityDef, const std::string& name)
{
    if (!HasComponent(entityDef, name))
    {
        ASSERT_AT(false, "HasComponent(entity, name)", __FILE__, __LINE__);
        return;
    }

    const ComponentType type = GetComponentType(name);
    Component* component = entityDef->GetComponent(type);
    {
        // Must come before the Release, or a look-up by name could return a component that is
        // gone.
        std::unique_lock lock(m_mutex);
        const auto found = m_componentDefs.find(BlockName(GetComponentTypeName(type), entityDef->m_name));
        if (found != m_componentDefs.end() && found->second == component)
            m_componentDefs.erase(found);
    }
    // If the entry stayed, the destructor of Entity would release the component a second time.
    entityDef->m_components.erase(type);
    entityDef->m_componentMask.reset(type);
    if (component)
        component->Release();
}

// Answers by type, so "Transform const" finds the Transform. An unknown class or a null definition
// gives false, which is why AddComponent still has to test for both itself.
bool Design::HasComponent(const EntityDef* entityDef, const std::string& name) const
{
    const ComponentType type = GetComponentType(name);
    return entityDef && type != e_ctUnknown && entityDef->HasComponentType(type);
}
