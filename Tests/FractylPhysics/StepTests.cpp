// The fixed-step frame and the switches around it: how many full steps an update runs, pause
// and single steps, the collision filter, debug data, and the report left in the log.

#include "FractylPhysics/FtTimers.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

#include <fstream>
#include <sstream>

using namespace StepTesting;

namespace
{
// Hangs one ball in an otherwise empty scene, so gravity alone changes its velocity and the number
// of steps can be read back from it. The tests reach into the world's accumulator and limits where
// the count alone would not tell two behaviours apart.
class FrameTest : public StepTest
{
protected:
    /// A free-falling ball whose step count is read off its vertical velocity.
    void SetUp() override
    {
        StepTest::SetUp();
        m_ball = Body(Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 100}));
    }
    // Each step adds 9.8 * timeStep to the falling speed, about 0.0817 at 1/120 s, so a speed of
    // 0.327 reads as 4 steps; rounding absorbs float error. Reading also zeroes the velocity, so a
    // result covers only the updates since the last call. The time step must not change between
    // the updates and the reading.
    int StepsRun()
    {
        const float v = -m_ball->linearVelocity.z;
        m_ball->SetLinearVelocity({0, 0, 0});
        return static_cast<int>(std::lround(v / (9.8f * World().timeStep)));
    }
    RigidBody* m_ball = nullptr;
};
} // namespace

TEST_F(FrameTest, UpdatesRunWholeStepsUpToTheCap)
{
    struct Case
    {
        unsigned subSteps;
        float dt;
        int steps;
    };
    const float step = 1.0f / 120.0f;
    // 0.1 s holds 12 steps and 0.05 s holds 6, so those rows show the cap cutting them to 1 and 4.
    // Exactly one step of time counts as a step, 2.5 steps run 2, and a cap of 0 acts as 1.
    const Case cases[] = {
        {1, 0.1f, 1}, {1, 0.004f, 0}, {1, step, 1}, {4, 0.05f, 4}, {4, 2.5f * step, 2}, {0, 0.1f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.subSteps << " sub-steps, dt " << c.dt);
        m_world->SetMaxSubSteps(c.subSteps);
        // Cases such as 0.004 s or 2.5 steps leave time behind, which must not leak into the next
        // case.
        World().accumulator = 0.0f;
        m_world->Update(c.dt);
        EXPECT_EQ(c.steps, StepsRun());
    }

    // 0.004 s is kept for the next update: 0.004 + 0.0044 makes a step.
    m_world->SetMaxSubSteps(1);
    World().accumulator = 0.0f;
    m_world->Update(0.004f);
    EXPECT_EQ(0, StepsRun());
    m_world->Update(0.0044f);
    EXPECT_EQ(1, StepsRun());
}

TEST_F(FrameTest, PauseRunsOnlyRequestedSingleSteps)
{
    EXPECT_TRUE(m_world->TogglePause());
    EXPECT_TRUE(m_world->IsPaused());
    m_world->Update(0.1f);
    EXPECT_EQ(0, StepsRun());
    m_world->StepOnce();
    // A requested step runs even when no time passes. The 0.1 s update after it adds nothing,
    // which shows that the request is used up by the first one.
    m_world->Update(0.0f);
    m_world->Update(0.1f);
    EXPECT_EQ(1, StepsRun());
    EXPECT_EQ(0.0f, World().accumulator);

    // Unpausing resumes from an empty accumulator.
    EXPECT_FALSE(m_world->TogglePause());
    // 0.004 s is less than one step, so a step here could only come from time kept while paused.
    m_world->Update(0.004f);
    EXPECT_EQ(0, StepsRun());
}

TEST_F(FrameTest, ANonPositiveTimeStepIsIgnored)
{
    m_world->SetTimeStep(0.0f);
    m_world->SetTimeStep(-1.0f);
    EXPECT_FLOAT_EQ(1.0f / 120.0f, World().timeStep);
    m_world->Update(0.1f); // with a zero step this would never return
    EXPECT_EQ(1, StepsRun());

    m_world->SetMaxSubSteps(2);
    // Setting the step after the sub-step count must recompute the limit as well: 2 * 0.01 = 0.02.
    m_world->SetTimeStep(0.01f);
    EXPECT_FLOAT_EQ(0.02f, World().maxAccumulated);
}

TEST_F(StepTest, TheFilterNeedsBothLayersInTheOtherMask)
{
    struct Case
    {
        unsigned short layerA, maskA, layerB, maskB;
        bool tested;
    };
    // In the first row B accepts A's layer, but A's mask 2 lacks B's layer 1, so one refusal is
    // enough. The third row crosses layers and masks and passes. In the last, 0xFFFB is every bit
    // except 4, which is A's layer.
    const Case cases[] = {
        {1, 2, 1, 1, false},
        {1, 0xFFFF, 1, 0xFFFF, true},
        {2, 1, 1, 2, true},
        {4, 0xFFFF, 1, 0xFFFB, false},
    };
    Ground();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.layerA << "/" << c.maskA << " with " << c.layerB << "/" << c.maskB);
        // The centres are 0.5 apart, so the spheres overlap from the start and one step finds a
        // contact whenever the filter lets the pair through.
        IFtEntity* a = Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 3});
        IFtEntity* b = Make("sphere", {0.5f, 0.5f, 0.5f}, {0.5f, 0, 3});
        Collider* ca = static_cast<FtEntity*>(a)->collider;
        Collider* cb = static_cast<FtEntity*>(b)->collider;
        ca->SetCollisionLayer(c.layerA);
        ca->SetCollisionMask(c.maskA);
        cb->SetCollisionLayer(c.layerB);
        cb->SetCollisionMask(c.maskB);
        EXPECT_EQ(c.tested, FtPhysics::PassesFilter(ca, cb));
        Steps(1);
        EXPECT_EQ(c.tested, Body(a)->FindContact(Body(b)) != nullptr);
        // The next case puts its spheres in the same place, so this pair has to be gone by then.
        DestroyFractylEntity(a);
        DestroyFractylEntity(b);
    }
}

TEST_F(StepTest, CollidersOfOneBodyOrWithoutBodiesNeverPair)
{
    IFtEntity* a = Make("sphere", {1, 1, 1}, {0, 0, 5}, "dead", false, true);
    IFtEntity* b = Make("sphere", {1, 1, 1}, {0.5f, 0, 5}, "dead", false, true);
    Collider* ca = static_cast<FtEntity*>(a)->collider;
    Collider* cb = static_cast<FtEntity*>(b)->collider;
    EXPECT_FALSE(FtPhysics::PassesFilter(ca, cb));
    Steps(1);
    // Starts at a value other than zero, so the check shows that the call writes the count even
    // when it has no records.
    unsigned count = 7;
    EXPECT_EQ(nullptr, GetFtCollisionRecords(count));
    EXPECT_EQ(0u, count);

    RigidBody* body = Body(Make("sphere", {1, 1, 1}, {0, 0, 9}));
    // Both colliders are pointed at one body by hand to reach the filter's same-body case. No step
    // follows, because the body itself knows nothing of these links.
    ca->body = cb->body = body;
    EXPECT_FALSE(FtPhysics::PassesFilter(ca, cb));
}

TEST_F(StepTest, DebugDataHoldsOnlyTheLatestUpdateWhileDrawingIsOn)
{
    Ground();
    // Placed low enough to touch the ground at once, so the very first step with drawing on has a
    // contact to draw.
    Make("box", {0.5f, 0.5f, 0.5f}, {0, 0, 0.45f});
    Steps(1);
    IFtDebugData data = GetFtDebugData();
    EXPECT_EQ(nullptr, data.points);
    EXPECT_EQ(0u, data.lineCount);

    m_world->SetDebugDraw(true);
    Steps(1);
    data = GetFtDebugData();
    EXPECT_GT(data.pointCount, 0u); // the contact's points and witnesses
    EXPECT_GT(data.lineCount, 2u);  // velocity lines, normals, the tree's boxes
    // A second step of the nearly unchanged scene must give the same number of lines; if geometry
    // were appended instead of replaced, the count would grow.
    const unsigned lines = data.lineCount;
    Steps(1);
    EXPECT_EQ(lines, GetFtDebugData().lineCount);

    m_world->SetDebugDraw(false);
    Steps(1);
    EXPECT_EQ(0u, GetFtDebugData().pointCount);
}

TEST(FtPhysLog, HoldsTheTimerReportAfterTheWorldIsDestroyed)
{
    Testing::ScratchDir dir;
    // The timers are static and keep counting across the tests of one process, so only the
    // difference is meaningful.
    const unsigned stepsBefore = FtTimers::IntVel.samples;
    IFtPhysics* world = CreateFractylPhysics();
    world->Init();
    world->LoadResources("missing.xml");
    // With the default cap of one sub-step, each 0.1 s update runs a single step, hence the two
    // samples expected below.
    world->Update(0.1f);
    world->Update(0.1f);
    DestroyFractylPhysics();
    EXPECT_EQ(stepsBefore + 2, FtTimers::IntVel.samples);

    std::ifstream file("FtPhys.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    EXPECT_NE(std::string::npos, report.find("Total Timer: "));
    // The names are spelled exactly as the report prints them, so changing the spelling here alone
    // breaks the search.
    for (const char* name :
         {"CnstrntStart", "Islanding", "CnstntSolve", "CstrntFinish", "UpdateTimer", "FullStep", "IntVel",
          "Collisions", "BroadPhase", "NarrowPhase", "Constraints", "IntPosn", "EntManager", "Subsystems"})
        EXPECT_NE(std::string::npos, report.find(name)) << name;
}
