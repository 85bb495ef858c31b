#pragma once

#include "Base/ComponentPool.h"
#include "Core/ComponentType.h"
#include "Core/CoreAPI.h"
#include "Core/Entity.h"

#include <functional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Component;
class CreateEntity;
class TextSerializer;

namespace meta
{
class ComponentType;
}

// The core's one database of entity definitions and live entities; it owns the pools their storage
// comes from. Clones, copies and look-ups may run on worker threads: look-ups hold the map lock
// shared; cloning, copying and marking hold it exclusively. Loading, saving, editing and
// shut-down run on the main thread while no routine runs.
class CORE_API Design
{
public:
    using EntityDefMap = std::unordered_map<std::string, EntityDef*>;
    using EntityMap = std::unordered_map<unsigned, Entity*>;
    using ComponentDefMap = std::unordered_map<std::string, Component*>;
    /// A component of the file being read, by block name; null when there is none.
    using ComponentLookUp = std::function<Component*(const std::string& blockName)>;

    /// Becomes the one Design; switches the singleton types' pools to one object per page and
    /// fills the scheduler's links to the Design.
    Design();
    /// Releases every definition and the Singleton entity, reports leaked game objects and shuts
    /// the behaviour-tree manager down.
    ~Design();
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    /// The one Design; it must exist.
    static Design& Get() { return *s_instance; }
    /// The one Design, null before it is made and after it is gone.
    static Design* GetInstance() { return s_instance; }

    /// The class name of the type; empty for an id that names no class.
    static std::string GetComponentName(ComponentType type);

    /// A new entity made from the definition, named after it with its next clone number and queued
    /// for announcement after the frame's routines.
    Entity* CloneEntity(EntityDef* entityDef);
    /// Clones the definition of that name; null when there is none.
    Entity* CloneEntity(const std::string& entityDefName);
    /// A new entity with the source's name, components and definition, queued like a clone.
    Entity* CopyEntity(const Entity* entity);
    Entity* CopyEntity(unsigned id);
    /// Copies the entity's serialized component values into its definition; null without one.
    EntityDef* ApplyToEntityDef(const Entity* entity);
    EntityDef* ApplyToEntityDef(unsigned id);
    /// Copies the definition's serialized component values back into the entity.
    Entity* RevertToEntityDef(Entity* entity);
    Entity* RevertToEntityDef(unsigned id);
    /// Takes the entity out of the maps, flags it and announces it to the routines; an entity
    /// already marked is left alone.
    void MarkEntityDestroy(Entity* entity);
    void MarkEntityDestroy(unsigned id);

    /// A live entity by id; the Singleton entity is not among them.
    Entity* LookUpEntity(unsigned id) const;
    /// The same in the Design there is: null without one, for 0 and for an id that names none.
    static Entity* FindLive(unsigned id);
    /// The entity of the level being loaded whose block carries that id; null outside a load
    /// and always null for 0.
    Entity* LookUpSerializedEntity(unsigned serializedId) const;
    EntityDef* GetEntityDef(const std::string& name) const;
    /// A component definition by block name, or a singleton component by class name.
    Component* GetComponentDef(const std::string& name) const;
    /// The first live entity met of exactly that name; which one, when several share it, is open.
    Entity* GetEntity(const std::string& name) const;
    /// The definition the entity was cloned, copied or loaded from; null without one.
    EntityDef* GetParentEntityDef(const Entity* entity) const;
    /// The maps themselves, for the main thread between frames.
    const EntityDefMap& GetAllEntityDefs() const { return m_entityDefs; }
    const EntityMap& GetAllEntities() const { return m_entities; }

    /// The entity "Singleton" holding one component of each singleton type; null before it is built.
    Entity* GetSingletonEntity() const { return m_singletonEntity; }
    /// The entry of that name among the component definitions: for a singleton class name the
    /// singleton instance.
    Component* GetSingletonComponent(const std::string& name) const { return GetComponentDef(name); }

    /// Builds the tree manager, the Singleton entity and "SCANNER_OBJECT", then reads
    /// "Levels/design.txt"; false when the file cannot be opened.
    bool LoadDesign();
    /// Writes every definition but the built-in ones to "Levels/design.txt", then the component
    /// blocks that no definition lists and the singleton blocks the design load read.
    bool SaveDesign();

    /// Loads "Levels/" + name + ".level" and announces its entities; false when it cannot be opened.
    bool LoadLevel(std::string name);
    std::string GetLevelName() const { return m_levelName; }
    bool SaveLevel();
    /// Writes the live entities and the singleton values to "Levels/" + name + ".level".
    bool SaveLevel(const std::string& name);
    /// Writes the level format to the documents folder's "Saves", under exactly that name.
    bool SaveGame(const std::string& name);
    bool LevelExists(const std::string& name) const;

    /// A definition "NEW_DESIGN_" + number with one Transform.
    EntityDef* CreateEntityDef();
    void ChangeEntityDefName(EntityDef* entityDef, const std::string& name);
    void AddComponent(EntityDef* entityDef, const std::string& name);
    void RemoveComponent(EntityDef* entityDef, const std::string& name);
    bool HasComponent(const EntityDef* entityDef, const std::string& name) const;

    /// Builds the Singleton entity with one instance of each singleton type, in id order.
    void CreateSingletonEntity();
    /// Builds the built-in definition "SCANNER_OBJECT".
    void CreateScannerObjectDef();

    // The behaviour-tree manager is built by the design load and rebuilt by every level load.
    // It is reached through these hooks so that the Design does not depend on its library.
    struct TreeManagerHooks
    {
        void (*create)() = nullptr;
        void (*shutdown)() = nullptr;
    };
    static void SetTreeManagerHooks(const TreeManagerHooks& hooks) { s_treeHooks = hooks; }

    /// Storage of every entity, 1024 per page.
    ComponentPool<Entity> m_entityPool;
    /// Storage of every entity definition, 1024 per page.
    ComponentPool<EntityDef> m_entityDefPool;

private:
    /// A new entity from the pool, copied from the source, with clones of its components;
    /// entered in the maps and queued. Holds the lock.
    Entity* MakeEntityFrom(const Entity& source, EntityDef* parent, std::string name);
    /// An empty definition from the pool, entered under its name with clone count 0.
    EntityDef* NewEntityDef(const std::string& name);
    void ShutdownTreeManager();
    /// Drops the creation requests still queued; their ids may name entities of the next level.
    void DropCreationRequests();

    // Blocks of the design and level files, as both readers take them (DesignBlocks.cpp).

    /// A block's "type": the base name and the names written in parentheses after it.
    struct BlockType
    {
        std::string base;
        std::vector<std::string> names;
    };
    static BlockType ReadBlockType(const TextSerializer& file, int block);
    /// Reports a block that cannot be read, naming the file, the block and what is wrong, on
    /// standard error and in the core log, then raises the assertion text from the caller's line.
    static void RejectBlock(const TextSerializer& file, const std::string& blockName, const std::string& what,
                            const char* assertion, const char* sourceFile = __builtin_FILE(),
                            int sourceLine = __builtin_LINE());
    /// The component meta type registered under the class name; null for any other name.
    static const meta::ComponentType* ComponentMetaOf(const std::string& className);
    /// A new component of the class from its meta type's allocate function, or null after a report.
    static Component* AllocateComponent(const meta::ComponentType* meta);
    /// Enters the component in the owner's map and mask and makes the owner its parent.
    void AttachComponent(Entity* owner, Component* component, ComponentType type);
    /// The component a block of that class sets: the singleton instance, or the block's own
    /// component found by lookUp. Named after the block, with its meta type; null after a report.
    Component* FindBlockComponent(const std::string& className, const std::string& blockName,
                                  const ComponentLookUp& lookUp);
    /// Attaches the components that one entity block lists, or those of its parent definition.
    void ReadEntityComponents(TextSerializer& file, int block, Entity* entity, EntityDef* parent,
                              const std::string& suffix, const ComponentLookUp& lookUp);
    /// Each listed class: the block named class, "_" and suffix, else a copy of the parent's.
    void AttachListedComponents(const TextSerializer& file, int block, Entity* entity, const EntityDef* parent,
                                const std::string& suffix, const ComponentLookUp& lookUp,
                                const std::vector<std::string>& words);
    /// Each class of the parent: the entity's own block of it, else a copy of the parent's.
    void AttachDefinitionComponents(const TextSerializer& file, int block, Entity* entity,
                                    const EntityDef* parent, const std::string& suffix,
                                    const ComponentLookUp& lookUp);
    /// Attaches the component unless it has an owner or is of another class; false after a report.
    bool AttachBlockComponent(const TextSerializer& file, const std::string& blockName, Entity* entity,
                              Component* component, ComponentType type, const char* ownedText);
    /// A block of the component's class under that name, with all its serialized members.
    static void WriteComponentBlock(TextSerializer& file, const std::string& blockName,
                                    const Component& component);

    // The design file (DesignFile.cpp).

    /// First pass: the definition or component definition of one block; false when it is skipped.
    bool CreateDesignObject(const TextSerializer& file, int block);
    /// Second pass: a definition's components, or a component block's values.
    void ReadDesignBlock(TextSerializer& file, int block);
    /// The definition's block, then its component blocks.
    void WriteEntityDef(TextSerializer& file, const EntityDef& entityDef) const;
    void WriteUnlistedComponents(TextSerializer& file) const;
    void WriteSingletonBlocks(TextSerializer& file) const;

    // Level files and saves (LevelFile.cpp).

    struct LevelLoad;
    /// Rebuilds the tree manager, rewinds the id counter and takes the level's name.
    void StartLevel(const std::string& name);
    /// First pass: every entity and ordinary component of the file.
    void CreateLevelObjects(const TextSerializer& file, LevelLoad& load);
    bool CreateLevelEntity(const TextSerializer& file, int block, const BlockType& type, LevelLoad& load);
    bool CreateLevelComponent(const TextSerializer& file, int block, const BlockType& type, LevelLoad& load);
    /// Second pass: the entities' components, then the blocks' values.
    void ReadLevelValues(TextSerializer& file, LevelLoad& load);
    void ReadLevelEntity(TextSerializer& file, int block, const BlockType& type, Entity* entity,
                         const ComponentLookUp& lookUp);
    void ReadLevelComponent(TextSerializer& file, int block, const BlockType& type,
                            const ComponentLookUp& lookUp);
    /// Reports and releases the component blocks that no entity took.
    void ReleaseOrphanComponents(const TextSerializer& file, LevelLoad& load);
    /// Enters the level's entities among the live ones and tells the routines, in file order.
    void AnnounceLevelEntities(const LevelLoad& load);
    /// The writer behind SaveLevel and SaveGame.
    bool WriteLevel(const std::string& path);
    /// The entity's block, then a block for each component that differs from its definition's.
    void WriteLevelEntity(TextSerializer& file, const Entity& entity) const;
    /// A block naming the definition's component, holding only the members that differ from it;
    /// nothing when none does.
    static void WriteAgainstDefinition(TextSerializer& file, const std::string& id, const Component& component,
                                       const Component& parentComponent, const std::string& entityDefName);
    void WriteLevelSingletons(TextSerializer& file) const;

    std::string m_levelName;
    EntityDefMap m_entityDefs;
    /// Per definition id, the number given to its latest clone.
    std::unordered_map<unsigned, unsigned> m_cloneCounts;
    ComponentDefMap m_componentDefs;
    /// The id counter right after the design file was read; the level load rewinds to it.
    unsigned m_lastDesignObjectId = 0;
    Entity* m_singletonEntity = nullptr;
    /// The Singleton's queue of new entity ids.
    CreateEntity* m_singletonCreateEntity = nullptr;
    /// Definitions built in code, which the design writer skips.
    std::vector<EntityDef*> m_builtInEntityDefs;
    /// The singleton blocks of the design file, block name and class name, in file order; the
    /// design writer writes them back with the Singleton's values.
    std::vector<std::pair<std::string, std::string>> m_singletonBlocks;
    EntityMap m_entities;
    /// Entity id -> the definition it was made from (null for none).
    std::unordered_map<unsigned, EntityDef*> m_parentEntityDefs;
    /// Level block id -> entity, filled and emptied within one level load.
    EntityMap m_serializedEntities;
    /// Guards the maps against clones and copies on other threads.
    mutable std::shared_mutex m_mutex;

    static Design* s_instance;
    static TreeManagerHooks s_treeHooks;
};
