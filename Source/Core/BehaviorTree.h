#pragma once
// Behaviour trees as the components that run them see them: the status of a run, the runner one
// agent holds by value, the task it owns, and the blackboards handed to tasks and Lua leaves.
// The tree nodes themselves are shared descriptions that components only point at.

#include "CoreAPI.h"
#include "MemoryManager.h"
#include "MetaTable.h"

#include <glm/vec3.hpp>

class Routine;
class Entity;
class Inventory;
class Weapon;
class Projectile;
class CreateEntity;
class AudioComponent;
class GlobalBlackboardComponent;
struct Blackboard;

namespace BT
{
#define PT_VALUES_Status(V) V(BH_INVALID, 0) V(BH_SUCCESS, 1) V(BH_FAILURE, 2) V(BH_RUNNING, 3)
PT_DECLARE_ENUM(Status, int, PT_VALUES_Status)
static_assert(sizeof(Status) == 4);

/// A node of a shared, immutable tree description.
class Node;

// One run of one node for one agent: created by its node, owned and deleted by the runner that set
// it up. Used by the thread of the routine that owns the runner.
class CORE_API Task
{
public:
    Task(Node* node, Blackboard* blackboard) : m_node(node), m_blackboard(blackboard) {}
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual Status Update(float dt) = 0;
    virtual void OnInitialize() {}
    virtual void OnTerminate(Status) {}

    Node* GetNode() const { return m_node; }
    Blackboard* GetBlackboard() const { return m_blackboard; }

protected:
    Node* m_node;
    Blackboard* m_blackboard;
};

// The runner of one behaviour tree for one agent, held by value in the components that run trees.
// It owns its task, so it cannot be copied: a copied component starts with an empty runner.
// Used by the thread of the routine that owns it.
class CORE_API Behavior
{
public:
    Behavior() = default;
    ~Behavior() { Terminate(); }
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;

    /// Ends the run: status BH_INVALID, the task deleted without its OnTerminate.
    void Terminate();

    Status GetStatus() const { return m_status; }

    /// The current task, owned; null when none.
    Task* m_task = nullptr;
    /// The node the task was created from.
    Node* m_node = nullptr;
    /// Handed to every task this runner creates; not owned.
    Blackboard* m_blackboard = nullptr;
    Status m_status = BH_INVALID;
};
} // namespace BT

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

// The data of one agent that the tasks of its tree may use. Whoever creates it fills the pointers;
// it owns its stack allocator and so cannot be copied. Used by one thread at a time.
struct CORE_API Blackboard
{
    PT_DECLARE_FIELDS(PT_FIELDS_Blackboard)
};

#define PT_FIELDS_LuaBlackboard(F)                                                                           \
    F(LUA, Blackboard*, blackboard, (nullptr))                                                               \
    /** Time step of the current tick, in seconds. */                                                        \
    F(LUA, float, deltaTime, (0.0f))                                                                         \
    /** Set by the Lua leaf function to report its result. */                                                \
    F(LUA, BT::Status, status, (BT::BH_INVALID))                                                             \
    F(LUA, glm::vec3, dummy, (0.0f))

// What a Lua leaf function receives: its tree's blackboard, the time step and a status to set.
// Owned by the Lua leaf task that calls the function; used by that task's thread.
struct CORE_API LuaBlackboard
{
    PT_DECLARE_FIELDS(PT_FIELDS_LuaBlackboard)
};

#define PT_REGISTRATION_BLACKBOARDS(R)                                                                       \
    R(POINTER, Blackboard, Blackboard*, "Blackboard *")                                                      \
    R(STRUCT, Blackboard, Blackboard, "Blackboard")                                                          \
    R(POINTER, LuaBlackboard, LuaBlackboard*, "LuaBlackboard *")                                             \
    R(STRUCT, LuaBlackboard, LuaBlackboard, "LuaBlackboard")
