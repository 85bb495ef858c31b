#pragma once

#include "AI/AIAPI.h"
#include "Core/Routine.h"
#include "Core/TreeAgents.h"

#include <unordered_map>

class AIComponent;
class CreateEntity;
class GlobalBlackboardComponent;

// Runs the behaviour tree of every AIComponent: started when its entity is announced, ticked once
// per update and started over as soon as a run ends, terminated when the entity goes. Its trees
// enter the tree manager's one Lua state, so its declarations place it after the three gameplay
// routines that tick trees on chains they share. Update runs on a worker; the agents change only
// in the notifications, which never overlap it.
class AI_API AIRoutine : public Routine
{
public:
    /// One declaration: type, access flags, priority (-1 for the default).
    struct Declaration
    {
        ComponentType type;
        int accessFlags;
        int priority;
    };
    static const Declaration kSingletons[];
    static const Declaration kComponents[];

    AIRoutine();

    std::string GetName() const override { return "AIRoutine"; }
    const char* GetLibraryName() const override { return "AI"; }
    void Update(float dt) override;

    void OnSingletonEntityCreated(Entity* singleton) override;
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void OnDestroyGame() override;

    const TreeAgents& GetAgents() const { return m_agents; }

private:
    void Declare();

    CreateEntity* m_createEntity = nullptr;
    GlobalBlackboardComponent* m_globalBlackboard = nullptr;
    /// Entity id to its agent, for the agents whose tree exists.
    std::unordered_map<unsigned, AIComponent*> m_running;
    TreeAgents m_agents{"AIRoutine"};
};
