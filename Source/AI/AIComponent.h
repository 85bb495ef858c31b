#pragma once
// The behaviour-tree agent of an entity, run by the AI library.

#include "Core/BehaviorTree.h"
#include "Core/Component.h"
#include "Core/ComponentCopy.h"
#include "Core/MetaTable.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#define PT_FIELDS_AIComponent(F)                                                                             \
    /** Name of the tree that drives the agent. */                                                           \
    F(SAVED, std::string, behaviorTreeName, ())                                                              \
    /** Root of the shared tree named behaviorTreeName; neither created nor freed here. */                   \
    F(PLAIN, BT::Node*, behaviorTreeRoot, (nullptr))                                                         \
    F(PLAIN, BT::Behavior, behavior, ())                                                                     \
    /** Handed to the agent's tree; not owned. */                                                            \
    F(PLAIN, Blackboard*, blackboard, (nullptr))                                                             \
    F(SAVED, float, detectionRange, (1.0f))                                                                  \
    F(SAVED, float, attackRange, (1.0f))                                                                     \
    /** Patrol points of the agent. */                                                                       \
    F(SAVED, std::vector<glm::vec2>, waypoints, ())                                                          \
    F(LUA, int, waypointIndex, (0))                                                                          \
    /** The waypoint last fetched for the tree. */                                                           \
    F(LUA, glm::vec2, tempV2, (0.0f))                                                                        \
    /** Entity id of the agent's target. */                                                                  \
    F(LUA, unsigned, targetID, (0u))                                                                         \
    F(LUA, glm::vec3, targetPos, (0.0f))

// An entity's behaviour-tree agent: tree name, runner, patrol points and target. Changed only by
// the routine that declared write access to it. A copy starts with an empty runner and no
// blackboard, so no task is deleted and no blackboard given back twice.
class CORE_API AIComponent : public Component
{
    PT_COMPONENT_BODY(AIComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_AIComponent)

    AIComponent() = default;
    AIComponent(const AIComponent& other) : Component(other) PT_COPY_FIELDS(PT_FIELDS_AIComponent) {}
    AIComponent& operator=(const AIComponent&) = delete;
};

#define PT_REGISTRATION_AICOMPONENT(R)                                                                       \
    R(COMPONENT, AIComponent, AIComponent, "AIComponent")
