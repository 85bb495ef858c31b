#pragma once
// Bosses: the name card shown while a boss fight starts, and the boss driven by a behaviour tree.

#include "Core/BehaviorTree.h"
#include "Core/Component.h"
#include "Core/ComponentCopy.h"
#include "Core/MetaTable.h"

#include <glm/glm.hpp>
#include <string>

#define PT_FIELDS_BossUIComponent(F)                                                                         \
    F(LUA, float, targetAlpha, (0.0f))                                                                       \
    F(LUA, float, timer, (-1.0f))                                                                            \
    F(LUA, std::string, name, ())                                                                            \
    F(LUA, std::string, description, ())                                                                     \
    F(LUA, bool, started, (false))

// The singleton name card of the boss, set by scripts. Changed only by the routine that declared
// write access to it.
class CORE_API BossUIComponent : public Component
{
    PT_COMPONENT_BODY(BossUIComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_BossUIComponent)
};

#define PT_FIELDS_BossComponent(F)                                                                           \
    /** An empty name runs no behaviour. */                                                                  \
    F(SAVED, std::string, behaviorTreeName, ())                                                              \
    F(PLAIN, BT::Node*, behaviorTreeRoot, (nullptr))                                                         \
    F(PLAIN, BT::Behavior, behavior, ())                                                                     \
    /** Taken from the boss routine's pool and handed to behavior. */                                        \
    F(PLAIN, Blackboard*, blackboard, (nullptr))

// A boss driven by a behaviour tree. Changed only by the routine that declared write access to
// it; a copy gets an empty behaviour and no blackboard.
class CORE_API BossComponent : public Component
{
    PT_COMPONENT_BODY(BossComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_BossComponent)

    BossComponent() = default;
    BossComponent(const BossComponent& other) : Component(other) PT_COPY_FIELDS(PT_FIELDS_BossComponent) {}
    BossComponent& operator=(const BossComponent&) = delete;
};

#define PT_REGISTRATION_BOSSES(R)                                                                            \
    R(COMPONENT, BossUIComponent, BossUIComponent, "BossUIComponent")                                        \
    R(COMPONENT, BossComponent, BossComponent, "BossComponent")

// The second registrar of "vector<glm::vec2>" ends the gameplay types; it finds the type built.
#define PT_REGISTRATION_BOSSCOMPONENT(R)                                                                     \
    PT_REGISTRATION_BOSSES(R)                                                                                \
    R(ARRAY, glm_vec2, glm::vec2, "vector<glm::vec2>")
