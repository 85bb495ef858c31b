#include "AI/AIRoutine.h"

#include "AI/AIComponent.h"
#include "Audio/AudioComponent.h"
#include "Core/CreateEntity.h"
#include "Core/Entity.h"
#include "Game/Combat.h"
#include "Game/GlobalBlackboardComponent.h"

#include <iterator>

namespace
{
AIRoutine s_aiRoutine;
}

// What the AI leaves and the tree scripts' "Get" functions reach. The writes of AIComponent (after
// the resource routine), CharacterController (after the boss routine), CreateEntity (after the
// boss routine) and the global blackboard (after the boss routine), and the read of
// Transform (after every writer), order it after the three gameplay tree routines. Trees choose
// their agent's attack through its Inventory and post sounds to its AudioComponent, so both are
// declared for writing too; the audio library drains the sounds later in the frame.
const AIRoutine::Declaration AIRoutine::kSingletons[] = {
    {e_ctCreateEntity, e_caWrite | e_caOptional, 5},
    {e_ctDestroyEntity, e_caWrite | e_caOptional, 8},
    {e_ctGlobalBlackboardComponent, e_caWrite | e_caOptional, 2},
    {e_ctPlayerDataComponent, e_caRead | e_caOptional, -1},
};
const AIRoutine::Declaration AIRoutine::kComponents[] = {
    {e_ctAIComponent, e_caWrite, 1},
    {e_ctCharacterController, e_caWrite | e_caOptional, 9},
    {e_ctTransform, e_caRead, -1},
    {e_ctScanner, e_caRead | e_caOptional, -1},
    {e_ctInventory, e_caWrite | e_caOptional, 3},
    {e_ctCollider, e_caRead | e_caOptional, -1},
    {e_ctResourceStore, e_caRead | e_caOptional, -1},
    {e_ctPlayerController, e_caRead | e_caOptional, -1},
    {e_ctAudioComponent, e_caWrite | e_caOptional, 5},
};

AIRoutine::AIRoutine() : Routine(-1, false)
{
    Declare();
}

void AIRoutine::Declare()
{
    m_singletonEntries.resize(std::size(kSingletons));
    for (int i = 0; i < static_cast<int>(std::size(kSingletons)); ++i)
        RegisterSingletonComponent(kSingletons[i].type, i, kSingletons[i].accessFlags,
                                   kSingletons[i].priority);
    m_componentEntries.resize(std::size(kComponents));
    for (int i = 0; i < static_cast<int>(std::size(kComponents)); ++i)
        RegisterComponent(kComponents[i].type, i, kComponents[i].accessFlags, kComponents[i].priority);
}

void AIRoutine::OnSingletonEntityCreated(Entity* singleton)
{
    m_createEntity = static_cast<CreateEntity*>(GetComponent(singleton, e_ctCreateEntity, false));
    m_globalBlackboard = static_cast<GlobalBlackboardComponent*>(
        GetComponent(singleton, e_ctGlobalBlackboardComponent, false));
}

void AIRoutine::OnEntityCreated(Entity* entity)
{
    auto* ai = static_cast<AIComponent*>(GetComponent(entity, e_ctAIComponent, false));
    if (!ai)
        return;

    // The agent acts as itself, with its own inventory and sounds; it holds no weapon
    m_agents.StartAgent(*ai, *entity, *this,
                        [&](Blackboard& blackboard)
                        {
                            blackboard.owner = entity;
                            blackboard.inventory = entity->GetComponent<Inventory>();
                            blackboard.audio = entity->GetComponent<AudioComponent>();
                            blackboard.createEntity = m_createEntity;
                            blackboard.globalBlackboard = m_globalBlackboard;
                        });
    if (ai->behaviorTreeRoot)
        m_running[entity->GetId()] = ai;
}

void AIRoutine::OnEntityDestroyed(Entity* entity)
{
    const auto it = m_running.find(entity->GetId());
    if (it == m_running.end())
        return;
    m_agents.ReleaseAgent(*it->second);
    m_running.erase(it);
}

void AIRoutine::OnDestroyGame()
{
    // Every agent was released as its entity went, before this
    m_running.clear();
    Routine::OnDestroyGame();
}

void AIRoutine::Update(float dt)
{
    for (auto& [id, ai] : m_running)
        TreeAgents::TickAgent(*ai, dt);
}
