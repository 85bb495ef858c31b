#pragma once
// The behaviour-tree model: shared, immutable tree nodes, the tasks a node makes for one run, the
// runner that ticks a task, and the blackboards through which tasks reach an agent's world.

#include "Core/CoreAPI.h"
#include "Base/MemoryManager.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>
#include <vector>

class AudioComponent;
class CreateEntity;
class Entity;
class GlobalBlackboardComponent;
class Inventory;
class Projectile;
class Routine;
class Weapon;
struct Blackboard;

namespace BT
{
#define PT_VALUES_Status(V) V(BH_INVALID, 0) V(BH_SUCCESS, 1) V(BH_FAILURE, 2) V(BH_RUNNING, 3)
/// The result of one tick. BH_INVALID: not started, or asks to be started again.
PT_DECLARE_ENUM(Status, int, PT_VALUES_Status)
static_assert(sizeof(Status) == 4);

class Node;
class Task;

/// Runs the node's destructor in place (its children's with it); null is ignored. Nodes live in
/// a stack allocator, which takes their memory back all at once.
CORE_API void DestroyInPlace(Node* node);

// A node of a shared tree description: built once per level load, never written afterwards, and
// read by every agent that runs the tree, from any thread. Nodes live in the tree manager's stack
// allocator and are only destroyed in place.
class CORE_API Node
{
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    /// A new task for one run of this node, owned by the caller.
    virtual Task* Create(Blackboard* blackboard) = 0;
    /// Leaves take no children: the default ignores the child.
    virtual void AddChild(Node* child);

    /// Deletes a task this node created; null is allowed.
    void Destroy(Task* task);
};

// A node with an ordered list of children, each of which it destroys in place with itself.
// Same threading rule as Node.
class CORE_API Composite : public Node
{
public:
    ~Composite() override;

    void AddChild(Node* child) override;
    const std::vector<Node*>& GetChildren() const { return children; }

    /// In the order added.
    std::vector<Node*> children;
};

// A node with one child, which it destroys in place with itself. Same threading rule as Node.
class CORE_API Decorator : public Node
{
public:
    ~Decorator() override;

    /// Sets the child, replacing an earlier one (which is destroyed: nothing else can reach it).
    void AddChild(Node* child) override;
    Node* GetChild() const { return child; }

    /// Null until set.
    Node* child = nullptr;
};

// The state of one run of a node for one agent. Belongs to the Behavior that created it and is
// used by that behaviour's thread only; clean-up needed on every exit belongs in the destructor.
class CORE_API Task
{
public:
    Task(Node* node, Blackboard* blackboard) : m_node(node), m_blackboard(blackboard) {}
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    virtual ~Task();

    /// One step with the frame's time step in seconds.
    virtual Status Update(float dt) = 0;
    /// Before the first Update, and again after an Update returned BH_INVALID.
    virtual void OnInitialize();
    /// In the tick whose Update returned anything but BH_RUNNING.
    virtual void OnTerminate(Status status);

    Node* GetNode() const { return m_node; }
    Blackboard* GetBlackboard() const { return m_blackboard; }

protected:
    Node* m_node;
    Blackboard* m_blackboard;
};

// Runs one task: a routine's root task, or a composite's current child; held by value in the
// components that run trees. It owns its task, so it is not copied (a copied component starts with
// an empty runner); moving hands the task over. Used by one thread at a time.
class CORE_API Behavior
{
public:
    Behavior() = default;
    explicit Behavior(Blackboard* blackboard) : m_blackboard(blackboard) {}
    /// Creates the task at once; status BH_INVALID.
    Behavior(Node& node, Blackboard* blackboard);
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;
    /// Ends its own task (as Terminate) and takes over the other's task, node, blackboard and
    /// status, leaving the other empty.
    Behavior& operator=(Behavior&& other);
    /// Terminate.
    ~Behavior();

    /// Blackboard for tasks of later Setup calls; the current task keeps its own.
    void SetBlackboard(Blackboard* blackboard) { m_blackboard = blackboard; }
    /// Deletes the current task (reported when it is running), creates one from the node, status
    /// BH_INVALID. A null node is reported and leaves no task.
    void Setup(Node* node);
    void Setup(Node& node) { Setup(&node); }
    /// OnInitialize when the status is BH_INVALID, Update, OnTerminate unless BH_RUNNING; returns
    /// the new status. Without a task, BH_INVALID.
    Status Tick(float dt);
    /// Status BH_INVALID; deletes the task without its OnTerminate.
    void Terminate();
    /// Deletes the task (reported when it is running) without its OnTerminate; keeps the status.
    void Teardown();
    /// Forgets task, node and status without deleting anything.
    void ResetToNull();

    Status GetStatus() const { return m_status; }
    Task* GetTask() const { return m_task; }
    Node* GetNode() const { return m_node; }
    Blackboard* GetBlackboard() const { return m_blackboard; }

    /// Owned; null when none.
    Task* m_task = nullptr;
    /// The node m_task was created from.
    Node* m_node = nullptr;
    /// Not owned.
    Blackboard* m_blackboard = nullptr;
    Status m_status = BH_INVALID;

private:
    void DeleteTask();
};
} // namespace BT

// The data of one agent that its tree's tasks may use. Filled by the routine that runs the tree;
// used by that routine's thread only. Every component access goes through `routine`, whose
// declared access the scheduler orders.
#define PT_FIELDS_Blackboard(F)                                                                              \
    /** The routine that owns the behaviour; tasks reach components through it. */                           \
    F(PLAIN, Routine*, routine, (nullptr))                                                                   \
    /** Scanner entity that target-searching leaves clone on first use and then reuse. */                    \
    F(LUA, Entity*, scanObj, (nullptr))                                                                      \
    /** The entity whose tree runs. */                                                                       \
    F(LUA, Entity*, owner, (nullptr))                                                                        \
    F(LUA, Inventory*, inventory, (nullptr))                                                                 \
    F(LUA, Weapon*, weapon, (nullptr))                                                                       \
    F(LUA, Projectile*, projectile, (nullptr))                                                               \
    /** The singleton through which tasks request new entities. */                                           \
    F(LUA, CreateEntity*, createEntity, (nullptr))                                                           \
    /** Where tasks post sound events. */                                                                    \
    F(LUA, AudioComponent*, audio, (nullptr))                                                                \
    F(LUA, GlobalBlackboardComponent*, globalBlackboard, (nullptr))                                          \
    /** Scratch memory that lives and dies with the blackboard. */                                           \
    F(PLAIN, MemoryManager::StackAllocator, allocator, (MemoryManager::StackAllocator::DEFAULT_PAGE_SIZE))
struct CORE_API Blackboard
{
    Blackboard() = default;
    Blackboard(const Blackboard&) = delete;
    Blackboard& operator=(const Blackboard&) = delete;

    PT_DECLARE_FIELDS(PT_FIELDS_Blackboard)
};

// What a Lua leaf hands its function: the agent's blackboard, the tick's time step and the status
// the function reports. Owned by the leaf's task; used by that task's thread only.
#define PT_FIELDS_LuaBlackboard(F)                                                                           \
    F(LUA, Blackboard*, blackboard, (nullptr))                                                               \
    /** Time step of the current tick, in seconds. */                                                        \
    F(LUA, float, deltaTime, (0.0f))                                                                         \
    /** Set by the Lua leaf function to report its result. */                                                \
    F(LUA, BT::Status, status, (BT::BH_INVALID))                                                             \
    F(LUA, glm::vec3, dummy, (0.0f))
struct CORE_API LuaBlackboard
{
    PT_DECLARE_FIELDS(PT_FIELDS_LuaBlackboard)
};

#define PT_REGISTRATION_BLACKBOARDS(R)                                                                       \
    R(STRUCT, Blackboard, Blackboard, "Blackboard")                                                          \
    R(STRUCT, LuaBlackboard, LuaBlackboard, "LuaBlackboard")
