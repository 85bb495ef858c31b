// The entity "Singleton" with one instance of each singleton component type, and the definition
// "SCANNER_OBJECT" that the code itself provides.

#include "Base/AssertHandler.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/MetaManager.h"

#include <mutex>

namespace
{
struct SingletonType
{
    ComponentType type;
    const char* name;
    Component* (*create)(); ///< null for a type that is not a singleton
};

template <class C> Component* CreateFromPool()
{
    return C::Create();
}

constexpr SingletonType kSingletonTypes[] = {
#define PT_SINGLETON_ROW(name, id, singleton)                                                                \
    {e_ct##name, #name, (singleton) ? &CreateFromPool<name> : nullptr},
    PT_COMPONENT_TYPES(PT_SINGLETON_ROW)
#undef PT_SINGLETON_ROW
};

} // namespace

void Design::CreateSingletonEntity()
{
    ASSERT_AT(m_singletonEntity == nullptr, "m_singletonEntity == nullptr", __FILE__, __LINE__);
    if (m_singletonEntity)
        return;

    Entity* singleton = m_entityPool.Construct();
    singleton->m_name = "Singleton";
    singleton->m_components.reserve(kSingletonComponentCount);
    m_singletonEntity = singleton;

    // In id order. A type without a registered meta type is still created: the routines need
    // the instance even when its values cannot be read or written.
    for (const SingletonType& row : kSingletonTypes)
    {
        if (!row.create)
            continue;
        Component* component = row.create();
        component->m_name = row.name;
        {
            std::unique_lock lock(m_mutex);
            m_componentDefs[row.name] = component;
        }
        const meta::ComponentType* componentmeta = ComponentMetaOf(row.name);
        ASSERT_AT(componentmeta != nullptr, "componentmeta != nullptr", __FILE__, __LINE__);
        component->m_meta = componentmeta;
        AttachComponent(singleton, component, row.type);
    }
    m_singletonCreateEntity = singleton->GetComponent<CreateEntity>();
}

void Design::CreateScannerObjectDef()
{
    const std::string defName = "SCANNER_OBJECT";
    ASSERT_AT(GetEntityDef(defName) == nullptr, "GetEntityDef(\"SCANNER_OBJECT\") == nullptr", __FILE__,
              __LINE__);
    if (GetEntityDef(defName))
        return;

    EntityDef* entityDef = NewEntityDef(defName);
    m_builtInEntityDefs.push_back(entityDef);

    for (const ComponentType type : {e_ctTransform, e_ctScanner, e_ctFtEntity, e_ctCollider})
    {
        const char* className = GetComponentTypeName(type);
        Component* component = AllocateComponent(ComponentMetaOf(className));
        if (!component)
            continue;
        component->m_name = std::string(className) + "_" + defName;
        AttachComponent(entityDef, component, type);
        std::unique_lock lock(m_mutex);
        m_componentDefs[component->m_name] = component;
    }

    // A scan object touches the player's layer, as a sphere.
    if (auto* collider = entityDef->GetComponent<Collider>())
    {
        collider->gameLayer = e_playerLayer;
        collider->physShape = e_sphere;
    }
}
