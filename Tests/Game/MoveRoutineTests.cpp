// The move routine: straight, following, seeking, bouncing, bobbing and lobbed movers.

#include "Game/MoveRoutine.h"
#include "Tests/Game/GameTest.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace
{
constexpr float kFrame = 1.0f / 30.0f;

class MoveRoutineTest : public Testing::GameTest
{
protected:
    MoveRoutine& Routine() { return Get<MoveRoutine>("MoveRoutine"); }

    /// A mover at the position, set up by its routine with the given motion.
    Entity* Mover(MoveType type, const glm::vec3& position, void (*configure)(Move&) = nullptr)
    {
        Entity* mover = Clone("MOVER");
        mover->GetComponent<Transform>()->pos = position;
        Move& move = *mover->GetComponent<Move>();
        move.movementType = type;
        if (configure)
            configure(move);
        Routine().OnEntityCreated(mover);
        return mover;
    }
    static glm::vec3& Position(Entity* e) { return e->GetComponent<Transform>()->pos; }
    static Move& MoveOf(Entity* e) { return *e->GetComponent<Move>(); }
};

TEST_F(MoveRoutineTest, ALobReachesItsTargetAfterItsHangTime)
{
    Entity* shot = Mover(e_projectileLob, glm::vec3(0.0f),
                         [](Move& m)
                         {
                             m.targetPos = glm::vec3(10, 0, 0);
                             m.lobHangTime = 2.0f;
                         });
    Testing::FakePhysicsEntity& physics = NewPhysicsEntity(shot);
    const glm::vec3 velocity = MoveOf(shot).direction * MoveOf(shot).speed;
    EXPECT_NEAR(velocity.x, 5.0f, 1e-5f);
    EXPECT_NEAR(velocity.z, 9.8f, 1e-5f);
    EXPECT_NEAR(MoveOf(shot).speed, std::sqrt(25.0f + 9.8f * 9.8f), 1e-5f);

    Routine().Update(kFrame);
    EXPECT_GT(Position(shot).z, 0.0f) << "it rises first";
    for (int frame = 1; frame < 60; ++frame)
        Routine().Update(kFrame);
    EXPECT_LT(glm::length(Position(shot) - glm::vec3(10, 0, 0)), 1e-3f);
    EXPECT_EQ(physics.position, Position(shot)) << "the physics entity goes where the mover goes";
    EXPECT_EQ(physics.positionCalls, 60);
}

TEST_F(MoveRoutineTest, ABounceWaitsAtEachLimitThenTurns)
{
    // Frames of 1/32 s, so that times and heights add up exactly.
    constexpr float kExactFrame = 1.0f / 32.0f;
    Entity* bouncer = Mover(e_bounce, glm::vec3(0, 0, 1),
                            [](Move& m)
                            {
                                m.min = 0.0f;
                                m.max = 5.0f;
                                m.waitTime = 1.0f;
                                m.speed = 2.0f;
                            });
    EXPECT_EQ(MoveOf(bouncer).zStart, 1.0f);
    std::vector<float> heights;
    for (int frame = 0; frame < 240; ++frame)
    {
        Routine().Update(kExactFrame);
        heights.push_back(Position(bouncer).z);
    }

    // It starts on its lower limit and waits a little over a second: the wait counts down to
    // below 0, and the frame that finds it there already moves.
    const auto firstMove = std::find_if(heights.begin(), heights.end(), [](float z) { return z > 1.0f; });
    EXPECT_EQ(firstMove - heights.begin(), 33) << "34 frames, 1.0625 s";
    // From 1 up to 6 at 2 units a second: 2.5 s, 80 frames of motion.
    const auto top = std::find(heights.begin(), heights.end(), 6.0f);
    EXPECT_EQ(top - firstMove, 79);
    // The same wait at the top, then down.
    const auto falling = std::find_if(top, heights.end(), [](float z) { return z < 6.0f; });
    EXPECT_EQ(falling - top, 34);
    EXPECT_EQ(*falling, 6.0f - 2.0f * kExactFrame);
}

TEST_F(MoveRoutineTest, TheSineModeBobsFromItsStartToMaxMinusMinAbove)
{
    Entity* bob = Mover(e_bounceSine, glm::vec3(0, 0, 3),
                        [](Move& m)
                        {
                            m.min = 0.0f;
                            m.max = 2.0f;
                            m.speed = std::numbers::pi_v<float>;
                        });
    Routine().Update(0.0f);
    EXPECT_NEAR(Position(bob).z, 3.0f, 1e-6f);
    for (int frame = 0; frame < 30; ++frame)
        Routine().Update(kFrame);
    EXPECT_NEAR(Position(bob).z, 5.0f, 1e-4f);
}

TEST_F(MoveRoutineTest, FollowingAndSeekingGoAfterTheTargetThatIsThere)
{
    Entity* target = Clone("EFFECT");
    Position(target) = glm::vec3(10, 0, 0);
    Entity* noTransform = Clone("SCRIPT");
    struct Case
    {
        const char* what;
        MoveType type;
        unsigned target;
        glm::vec3 expected; ///< after one 0.5 s step from the origin at speed 2
    } cases[] = {
        {"straight on", e_independentMove, 0, {0, 1, 0}},
        {"follow", e_followEntity, target->GetId(), {10, 0, 0}},
        {"seek", e_seekEntity, target->GetId(), {1, 0, 0}},
        {"follow nobody", e_followEntity, 999999, {0, 0, 0}},
        {"seek nobody", e_seekEntity, 999999, {0, 0, 0}},
        {"seek what has no Transform", e_seekEntity, noTransform->GetId(), {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Entity* mover = Mover(c.type, glm::vec3(0.0f));
        MoveOf(mover).targetID = c.target;
        MoveOf(mover).speed = 2.0f;
        MoveOf(mover).direction = glm::vec3(0, 1, 0);
        Routine().Update(0.5f);
        EXPECT_EQ(Position(mover), c.expected);
        D().MarkEntityDestroy(mover);
        ReleaseFlaggedGameObjs();
    }

    // On the target already, a seeker has no direction to go and stands.
    Entity* seeker = Mover(e_seekEntity, glm::vec3(10, 0, 0));
    MoveOf(seeker).targetID = target->GetId();
    Routine().Update(0.5f);
    EXPECT_EQ(Position(seeker), glm::vec3(10, 0, 0));
}

TEST_F(MoveRoutineTest, SetUpThatCannotBeDoneIsReported)
{
    Entity* lob = Mover(e_projectileLob, glm::vec3(0.0f), [](Move& m) { m.lobHangTime = 0.0f; });
    EXPECT_TRUE(Expect("tFinal > 0.0f"));
    Routine().Update(kFrame);
    EXPECT_FALSE(std::isnan(Position(lob).x));
    Mover(e_bounce, glm::vec3(0.0f), [](Move& m) { m.waitTime = -1.0f; });
    EXPECT_TRUE(Expect("move->waitTime >= 0.0f"));
}
} // namespace
