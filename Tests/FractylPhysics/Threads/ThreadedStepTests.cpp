// Threaded steps run the same phases as sequential ones: a pile of 200 bodies ends bit for bit
// where it ends when stepped on one thread. Also runs under ThreadSanitizer.

#include "FractylPhysics/FtTimers.h"
#include "FractylPhysics/ThreadPool.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

#include <cstring>
#include <vector>

using namespace StepTesting;

namespace
{
struct BodyState
{
    glm::vec3 position, linear, angular;
    glm::quat orientation;
};

class ThreadedStepTest : public StepTest
{
protected:
    /// Ground and 200 boxes and spheres in a loose, slightly offset grid that falls into a pile.
    std::vector<RigidBody*> BuildPile()
    {
        Ground();
        std::vector<RigidBody*> bodies;
        for (int i = 0; i < 200; ++i)
        {
            const int x = i % 6, y = (i / 6) % 6, z = i / 36;
            const glm::vec3 p(x * 1.1f - 2.7f + 0.03f * z, y * 1.1f - 2.7f - 0.02f * x, 0.6f + z * 1.2f);
            bodies.push_back(Body(Make(i % 3 == 0 ? "sphere" : "box", {0.5f, 0.5f, 0.5f}, p)));
        }
        return bodies;
    }
    static std::vector<BodyState> Snapshot(const std::vector<RigidBody*>& bodies)
    {
        std::vector<BodyState> states;
        for (const RigidBody* b : bodies)
            states.push_back({b->position, b->linearVelocity, b->angularVelocity, b->orientation});
        return states;
    }
    /// Steps a fresh pile in this world and returns where it ends.
    std::vector<BodyState> RunPile(int threads, int steps)
    {
        m_world->SetThreadCount(threads);
        const std::vector<RigidBody*> bodies = BuildPile();
        Steps(steps);
        return Snapshot(bodies);
    }
};
} // namespace

TEST_F(ThreadedStepTest, APileOf200BodiesEndsTheSameThreadedAsSequential)
{
    const int steps = 150;
    const std::vector<BodyState> sequential = RunPile(1, steps);
    EXPECT_EQ(nullptr, World().threadPool);
    unsigned sequentialRecords = 0;
    GetFtCollisionRecords(sequentialRecords);

    Rebuild();
    const unsigned timedBefore = FtTimers::IntVel.samples;
    const unsigned broadBefore = FtTimers::BroadPhase.samples;
    const std::vector<BodyState> threaded = RunPile(4, steps);
    ASSERT_NE(nullptr, World().threadPool);
    EXPECT_TRUE(World().threaded);
    unsigned threadedRecords = 0;
    GetFtCollisionRecords(threadedRecords);

    EXPECT_GT(sequentialRecords, 50u);
    EXPECT_EQ(sequentialRecords, threadedRecords);
    ASSERT_EQ(sequential.size(), threaded.size());
    for (size_t i = 0; i < sequential.size(); ++i)
    {
        EXPECT_EQ(0, std::memcmp(&sequential[i], &threaded[i], sizeof(BodyState))) << "body " << i;
        ASSERT_TRUE(Finite(threaded[i].position));
    }
    // In threaded steps only the timers inside the tasks count.
    EXPECT_EQ(timedBefore, FtTimers::IntVel.samples);
    EXPECT_EQ(broadBefore + steps, FtTimers::BroadPhase.samples);
}

TEST_F(ThreadedStepTest, FewerThanTwoThreadsMakeNoPoolAndDebugDrawingStepsSequentially)
{
    m_world->SetThreadCount(0);
    m_world->SetThreadCount(1);
    EXPECT_EQ(nullptr, World().threadPool);
    EXPECT_FALSE(World().threaded);

    m_world->SetThreadCount(2);
    m_world->SetThreadCount(3); // replaces the pool; the first one's workers are joined
    ASSERT_NE(nullptr, World().threadPool);
    EXPECT_EQ(3u, World().threadPool->WorkerCount());
    EXPECT_EQ(7u, World().tasks.size());

    Ground();
    Make("box", {0.5f, 0.5f, 0.5f}, {0, 0, 2});
    m_world->SetDebugDraw(true);
    EXPECT_FALSE(World().threaded);
    const unsigned timedBefore = FtTimers::IntVel.samples;
    Steps(3);
    EXPECT_EQ(timedBefore + 3, FtTimers::IntVel.samples);
    m_world->SetDebugDraw(false);
    EXPECT_TRUE(World().threaded);
    Steps(3);
    EXPECT_EQ(timedBefore + 3, FtTimers::IntVel.samples);
    // TearDown destroys the world while the workers sleep.
}

TEST_F(HashedScene, SixHundredThreadedStepsGiveTheRecordedBits)
{
    m_world->SetThreadCount(4);
    Build();
    EXPECT_EQ(kHashedSceneBits, Hash(600));
}
