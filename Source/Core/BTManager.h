#pragma once

#include "Core/CoreAPI.h"

#include <string>
#include <unordered_map>

namespace BT
{
class Node;
}
namespace Lua
{
class LuaStateManager;
}

// The registry of named behaviour trees. Rebuilt at every level load: it opens its own Lua state,
// binds what tree scripts use and runs every script of "Scripts\BehaviorTrees", whose "Create"
// functions build the trees through the tree functions below. Create, Shutdown and the tree
// functions run on the main thread while no routine runs; GetBTNode only reads and may be called
// from any thread between loads. Lua leaves enter its one state without a lock.
class CORE_API BTManager
{
public:
    /// A new node of one registered type, carved from the node allocator; null when it fails.
    using NodeCreator = BT::Node* (*)();

    /// Makes the one tree manager (ending one that still exists) and runs Initialize.
    static void Create();
    /// Destroys every tree and the Lua state of the one tree manager; the manager stays.
    static void Shutdown();
    /// Shutdown and the destruction of the manager, as a level load and the Design's end need
    /// them; nothing without a manager.
    static void Destroy();
    /// Frees the map (after Shutdown, whose work it does when that was skipped); the instance is
    /// null afterwards.
    ~BTManager();
    BTManager(const BTManager&) = delete;
    BTManager& operator=(const BTManager&) = delete;

    /// The one tree manager; it must exist.
    static BTManager& Get() { return *s_btManager; }
    /// The one tree manager, null before Create and after its destruction.
    static BTManager* GetInstance() { return s_btManager; }

    /// The root of the tree of that name, or null.
    BT::Node* GetBTNode(const std::string& name) const;
    Lua::LuaStateManager* GetLuaState() const { return m_luaState; }
    /// A new node of the named type (exact match); an unknown name is reported and gives null.
    /// Types are registered only while Initialize runs the scripts.
    static BT::Node* CreateNode(const char* name);

    // The tree functions of the script API, called from the scripts' "Create".

    /// Opens a tree definition; one left open is reported and its nodes dropped.
    static void BeginBT(const char* name);
    /// Stores the open tree's root under its name, destroying a tree it replaces.
    static void EndBT();
    /// Closes the innermost open node.
    static void EndNode();
    /// Adds a node of a registered type that stays open until its EndNode.
    static void AddCompositeNode(const char* type);
    static void AddDecoratorNode(const char* type);
    /// Adds a node of a registered type as a leaf.
    static void AddLeafNode(const char* type);
    /// Adds a leaf that calls the named global Lua function of this state at every tick.
    static void AddLuaNode(const char* functionName);
    static void AddWaitNode(float seconds);
    /// Adds a node that repeats its child count times; open until its EndNode.
    static void AddRepeatNode(unsigned count);

private:
    BTManager() = default;
    /// Registers the node types, builds the Lua state and runs the tree scripts in two passes.
    void Initialize();
    /// Binds the classes, enums and functions tree scripts use, in their fixed order.
    void BindScriptApi();
    void DestroyTrees();
    /// Adds a node made by the named creator, when it is known.
    static void AddRegisteredNode(const char* type, bool leaf);

    std::unordered_map<std::string, BT::Node*> m_trees;
    /// Owned; null after Shutdown.
    Lua::LuaStateManager* m_luaState = nullptr;

    static BTManager* s_btManager;
};
