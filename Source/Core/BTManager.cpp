#include "Core/BTManager.h"

#include "Base/AssertHandler.h"
#include "Core/BTBuilder.h"
#include "Core/BTNodeCatalogue.h"
#include "Core/BTNodes.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Base/FileSystem.h"
#include "Base/Log.h"
#include "Core/LuaStateManager.h"
#include "Base/MemoryManager.h"
#include "Core/MetaManager.h"

#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

BTManager* BTManager::s_btManager = nullptr;

namespace
{
/// The builder of the tree being defined.
BT::BTBuilder s_builder;
/// A tree definition is open, between "BeginBT" and "EndBT".
bool s_btBegin = false;
/// The name "BeginBT" gave the open tree.
std::string s_btName;
/// The node-type registry; full only while Initialize runs the scripts.
std::map<std::string, BTManager::NodeCreator> s_btNodeCreators;
/// The memory of every node of every tree, given back all at once at Shutdown.
MemoryManager::StackAllocator s_btNodeAllocator(MemoryManager::StackAllocator::DEFAULT_PAGE_SIZE);

template <class N, class... A> N* Carve(A&&... args)
{
    void* memory = s_btNodeAllocator.Pop(sizeof(N));
    return memory ? new (memory) N(std::forward<A>(args)...) : nullptr;
}

template <class N> BT::Node* CreatorOf()
{
    return Carve<N>();
}

/// The component classes tree scripts reach, each with its "Get" and "Get...Const" functions.
const char* const kScriptComponents[] = {
    "CharacterController",
    "PlayerController",
    "Weapon",
    "ResourceStore",
    "Inventory",
    "Explode",
    "Projectile",
    "Attachable",
    "AIComponent",
    "AILink",
    "Transform",
    "Body",
    "Collider",
};

const char* const kQueryFunctions[] = {"LookUpEntity", "GetWaypoint", "IncrementWaypointIndex",
                                        "GetStaticCollisionCount"};

const char* const kTreeFunctions[] = {"BeginBT",          "EndBT",       "EndNode",    "AddCompositeNode",
                                       "AddDecoratorNode", "AddLeafNode", "AddLuaNode", "AddWaitNode",
                                       "AddRepeatNode",    "PlayBTAudio", "LogString"};

void ReportMissing(const char* lookUp, const std::string& name)
{
    const std::string text = std::string(lookUp) + "(\"" + name + "\") != nullptr";
    ASSERT_AT(false, text.c_str(), __FILE__, __LINE__);
}

// The Design builds the tree manager at its design load and rebuilds it at every level load.
const bool s_designHooks = []
{
    Design::SetTreeManagerHooks({&BTManager::Create, &BTManager::Destroy});
    return true;
}();

/// Every tree function but "BeginBT" needs an open definition; the call goes on without one.
void CheckBegun()
{
    ASSERT_AT(s_btBegin, "s_btBegin", __FILE__, __LINE__);
}
} // namespace

void BTManager::Create()
{
    ASSERT_AT(s_btManager == nullptr, "s_btManager == nullptr", __FILE__, __LINE__);
    delete s_btManager;
    s_btManager = new BTManager();
    s_btManager->Initialize();
}

void BTManager::Shutdown()
{
    ASSERT_AT(s_btManager != nullptr, "s_btManager != nullptr", __FILE__, __LINE__);
    if (s_btManager)
        s_btManager->DestroyTrees();
}

void BTManager::Destroy()
{
    if (!s_btManager)
        return;
    s_btManager->DestroyTrees();
    delete s_btManager;
}

BTManager::~BTManager()
{
    DestroyTrees();
    if (s_btManager == this)
        s_btManager = nullptr;
}

void BTManager::DestroyTrees()
{
    for (auto& [name, root] : m_trees)
        BT::DestroyInPlace(root);
    m_trees.clear();
    s_btNodeAllocator.Clear();
    delete m_luaState;
    m_luaState = nullptr;
}

void BTManager::Initialize()
{
    // Register the node types
    s_btBegin = false;
    s_builder.Reset();
#define PT_BT_REGISTER_NODE(name, node) s_btNodeCreators[name] = CreatorOf<node>;
    PT_BT_NODE_CATALOGUE(PT_BT_REGISTER_NODE)
#undef PT_BT_REGISTER_NODE

    // The state and what its scripts use
    delete m_luaState;
    m_luaState = new Lua::LuaStateManager();
    BindScriptApi();

    // First pass: every file's functions are defined, so a leaf may call one of another file
    std::vector<std::string> files;
    GetAllFilesInDirectory(files, "Scripts\\BehaviorTrees", true);
    for (const std::string& file : files)
        m_luaState->Run(file.c_str());

    // Second pass: each file's own "Create" becomes the current one and builds its trees
    for (const std::string& file : files)
    {
        m_luaState->Run(file.c_str());
        m_luaState->CallFunction("Create");
    }

    // A definition left open is dropped, so that nothing of it leaks into the next load
    ASSERT_AT(s_builder.IsEmpty(), "s_builder.IsEmpty()", __FILE__, __LINE__);
    s_builder.Reset();
    s_btBegin = false;
    s_btNodeCreators.clear();
}

void BTManager::BindScriptApi()
{
    auto bindClass = [this](const std::string& name)
    {
        if (const meta::StructType* type = meta::GetStruct(name.c_str()))
            m_luaState->BindClass(type);
        else
            ReportMissing("meta::GetStruct", name);
    };
    auto bindFunction = [this](const std::string& name)
    {
        if (const meta::Function* function = meta::GetFunction(name.c_str()))
            m_luaState->BindFunction(function);
        else
            ReportMissing("meta::GetFunction", name);
    };

    bindClass("LuaBlackboard");
    bindClass("Blackboard");
    for (const char* component : kScriptComponents)
    {
        bindClass(component);
        bindFunction(std::string("Get") + component);
        bindFunction(std::string("Get") + component + "Const");
    }
    for (const char* function : kQueryFunctions)
        bindFunction(function);
    if (const meta::EnumType* sfx = meta::GetEnum("SFX_Event"))
        m_luaState->BindEnum(sfx);
    else
        ReportMissing("meta::GetEnum", "SFX_Event");
    for (const char* function : kTreeFunctions)
        bindFunction(function);
}

BT::Node* BTManager::GetBTNode(const std::string& name) const
{
    const auto it = m_trees.find(name);
    return it != m_trees.end() ? it->second : nullptr;
}

BT::Node* BTManager::CreateNode(const char* name)
{
    const auto it = s_btNodeCreators.find(name ? name : "");
    ASSERT_AT(it != s_btNodeCreators.end(), "it != s_btNodeCreators.end()", __FILE__, __LINE__);
    return it != s_btNodeCreators.end() ? it->second() : nullptr;
}

void BTManager::BeginBT(const char* name)
{
    ASSERT_AT(!s_btBegin, "!s_btBegin", __FILE__, __LINE__);
    // Nodes a broken script left open would otherwise take this tree's nodes as children
    s_builder.Reset();
    s_btBegin = true;
    s_btName = name ? name : "";
}

void BTManager::EndBT()
{
    if (!s_btBegin)
    {
        ASSERT_AT(false, "s_btBegin", __FILE__, __LINE__);
        s_builder.Reset();
        return;
    }
    s_btBegin = false;
    BT::Node* root = s_builder.GetRoot();
    if (!root || !s_btManager)
    {
        BT::DestroyInPlace(root);
        return;
    }

    // A tree replaced by a later one of the same name is unreachable from now on
    BT::Node*& entry = s_btManager->m_trees[s_btName];
    if (entry != root)
        BT::DestroyInPlace(entry);
    entry = root;
}

void BTManager::EndNode()
{
    CheckBegun();
    s_builder.End();
}

void BTManager::AddRegisteredNode(const char* type, bool leaf)
{
    CheckBegun();
    if (BT::Node* node = CreateNode(type))
        s_builder.AddNode(node, leaf);
}

void BTManager::AddCompositeNode(const char* type)
{
    AddRegisteredNode(type, false);
}

void BTManager::AddDecoratorNode(const char* type)
{
    AddRegisteredNode(type, false);
}

void BTManager::AddLeafNode(const char* type)
{
    AddRegisteredNode(type, true);
}

void BTManager::AddLuaNode(const char* functionName)
{
    CheckBegun();
    const char* name = functionName ? functionName : "";
    Lua::LuaStateManager* state = s_btManager ? s_btManager->m_luaState : nullptr;
    if (!state || !state->FunctionExists(name))
    {
        if (Log* log = GetCoreLog())
            log->Write("Lua functions %s not found", name);
        ASSERT_AT(false, "!\"Lua function not found\"", __FILE__, __LINE__);
    }
    if (BT::Node* node = Carve<BT::LuaNode>(state, name))
        s_builder.AddNode(node, true);
}

void BTManager::AddWaitNode(float seconds)
{
    CheckBegun();
    if (BT::Node* node = Carve<BT::WaitNode>(seconds))
        s_builder.AddNode(node, true);
}

void BTManager::AddRepeatNode(unsigned count)
{
    CheckBegun();
    if (BT::Node* node = Carve<BT::RepeatNode>(count))
        s_builder.AddNode(node, false);
}
