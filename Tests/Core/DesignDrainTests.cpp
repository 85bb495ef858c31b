// The end-of-frame drain of the Singleton's entity queues through the Design: destruction first,
// then creation, each draining what its own announcements append.

#include "Tests/Core/RoutineTestRoutine.h"
#include "Tests/Support/CoreFixtures.h"
#include "Base/Platform.h"
#include "Base/Timer.h"

#include <gtest/gtest.h>

namespace
{
using Testing::TestRoutine;

// Clones one more knight for each of the first `clonesLeft` entities it hears of, and asks for
// one more destruction for each of the first `destroysLeft` it hears are gone.
class ChainingRoutine : public TestRoutine
{
public:
    using TestRoutine::TestRoutine;

    void OnEntityCreated(Entity* entity) override
    {
        TestRoutine::OnEntityCreated(entity);
        if (clonesLeft > 0)
        {
            --clonesLeft;
            Design::Get().CloneEntity("PLAYER_KNIGHT");
        }
    }
    void OnEntityDestroyed(Entity* entity) override
    {
        TestRoutine::OnEntityDestroyed(entity);
        if (destroysLeft > 0 && !toDestroy.empty())
        {
            --destroysLeft;
            DestroyQueue().push_back(toDestroy.back());
            toDestroy.pop_back();
        }
    }

    static std::list<unsigned>& DestroyQueue()
    {
        return Design::Get().GetSingletonEntity()->GetComponent<DestroyEntity>()->entityIds;
    }

    int clonesLeft = 0;
    int destroysLeft = 0;
    std::vector<unsigned> toDestroy;
};

class DesignDrain : public Testing::DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        Platform::SetClock([]() -> std::uint32_t { return 0; });
        RoutineManager::SetWorkerThreadCountOverride(1);
        ASSERT_TRUE(LoadDesign("[PLAYER_KNIGHT]\ntype = Entity\nComponents = Transform\n"
                               "[Transform_PLAYER_KNIGHT]\ntype = Transform\n"));
        m_routine = std::make_unique<ChainingRoutine>("Chaining");
    }
    void TearDown() override
    {
        DesignTest::TearDown();
        m_routine.reset();
        RoutineManager::SetWorkerThreadCountOverride(0);
        Platform::SetClock(nullptr);
    }

    std::list<unsigned>& CreateQueue()
    {
        return D().GetSingletonEntity()->GetComponent<CreateEntity>()->entityIds;
    }

    std::unique_ptr<ChainingRoutine> m_routine;
};

TEST_F(DesignDrain, EntityCreatedAndDestroyedInOneFrameIsOnlyDestroyed)
{
    ChainingRoutine& routine = *m_routine;
    Entity* clone = nullptr;
    routine.onUpdate = [&](TestRoutine& self)
    {
        if (self.updates != 1)
            return;
        clone = Design::Get().CloneEntity("PLAYER_KNIGHT");
        ChainingRoutine::DestroyQueue().push_back(clone->GetId());
    };
    ASSERT_TRUE(RoutineManager::Get().Initialize());
    EXPECT_EQ(routine.singletons, std::vector<Entity*>{D().GetSingletonEntity()});

    RoutineManager::Get().Update(0.1f);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(routine.destroyed, std::vector<Entity*>{clone});
    EXPECT_TRUE(routine.created.empty());
    EXPECT_EQ(D().LookUpEntity(clone->GetId()), nullptr);
    EXPECT_TRUE(CreateQueue().empty());
    EXPECT_TRUE(ChainingRoutine::DestroyQueue().empty());
}

TEST_F(DesignDrain, IdsQueuedDuringTheDrainAreDrainedInTheSameDrain)
{
    ChainingRoutine& routine = *m_routine;
    routine.clonesLeft = 2;
    Entity* first = D().CloneEntity("PLAYER_KNIGHT");
    ASSERT_TRUE(RoutineManager::Get().Initialize());

    // The first clone's announcement clones a second, whose announcement clones a third.
    RoutineManager::Get().Update(0.1f);
    ASSERT_EQ(routine.created.size(), 3u);
    EXPECT_EQ(routine.created[0], first);
    EXPECT_EQ(routine.created[2]->m_name, "PLAYER_KNIGHT_3");
    EXPECT_TRUE(CreateQueue().empty());

    // Destroying the first asks for the second, whose destruction asks for the third.
    routine.destroysLeft = 2;
    routine.toDestroy = {routine.created[2]->GetId(), routine.created[1]->GetId()};
    ChainingRoutine::DestroyQueue().push_back(first->GetId());
    RoutineManager::Get().Update(0.1f);
    EXPECT_EQ(routine.destroyed, routine.created);
    EXPECT_TRUE(D().GetAllEntities().empty());
}

TEST_F(DesignDrain, IdsWithoutALiveEntityAreDroppedAndTheDrainIsTimed)
{
    // The core's own drain timer, made when the library loads.
    const Timer* timer = nullptr;
    for (const Timer* each : Timer::GetAllTimers())
        if (!timer && each->GetName() == "DestroyCreate")
            timer = each;
    ASSERT_NE(timer, nullptr);
    const unsigned samples = timer->GetSampleCnt();
    ChainingRoutine& routine = *m_routine;
    Entity* clone = D().CloneEntity("PLAYER_KNIGHT");
    D().MarkEntityDestroy(clone);
    routine.destroyed.clear();
    ASSERT_TRUE(RoutineManager::Get().Initialize());

    // The marked clone's creation request, an unknown id and the Singleton's own id.
    CreateQueue().push_back(9999);
    ChainingRoutine::DestroyQueue() = {9999, clone->GetId(), D().GetSingletonEntity()->GetId()};
    RoutineManager::Get().Update(0.1f);
    RoutineManager::Get().Update(0.1f);
    EXPECT_TRUE(routine.created.empty());
    EXPECT_TRUE(routine.destroyed.empty());
    EXPECT_TRUE(CreateQueue().empty());
    EXPECT_TRUE(ChainingRoutine::DestroyQueue().empty());
    EXPECT_FALSE(D().GetSingletonEntity()->IsDestroyed());
    EXPECT_EQ(timer->GetSampleCnt(), samples + 2u);
}
} // namespace
