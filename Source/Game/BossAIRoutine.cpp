/*
 * Ties behaviour trees to the lifetime of boss entities: creation starts an agent for a named
 * tree, updates tick the recorded bosses, and destruction releases the agent.
 */
#include "Game/BossAIRoutine.h"

#include "Base/AssertHandler.h"

void BossAIRoutine::OnEntityCreated(Entity* entity)
{
    // Runs first, because the lookup below expects the entity's record to exist.
    GameRoutine::OnEntityCreated(entity);
    BossComponent& boss = *m_records.Find(entity->GetId())->boss;
    ASSERT_AT(boss.blackboard == nullptr, "bossEntity->blackboard == nullptr",
              "..\\Source\\Game\\BossAIRoutine", 67);

    // A boss without a tree name runs none; one whose tree does not exist is treated alike
    boss.behaviorTreeRoot = nullptr;
    if (boss.behaviorTreeName.empty())
        return;
    m_agents.StartAgent(boss, *entity, *this,
                        [&](Blackboard& blackboard)
                        {
                            blackboard.owner = entity;
                            blackboard.audio = entity->GetComponent<AudioComponent>();
                            // Declared optional, like the audio component, so a boss can run
                            // without either.
                            blackboard.globalBlackboard = m_singletons.globalBlackboard;
                        });
}

void BossAIRoutine::OnEntityDestroyed(Entity* entity)
{
    // Comes before the base call, while the record still leads to the boss; an entity without a
    // record is skipped.
    if (const Record* record = m_records.Find(entity->GetId()))
        m_agents.ReleaseAgent(*record->boss);
    GameRoutine::OnEntityDestroyed(entity);
}

void BossAIRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
        TreeAgents::TickAgent(*record.boss, dt);
}
