// The camera-control routine: the behaviour stack, where the camera looks and stands, the shake.

#include "Game/CameraControlRoutine.h"
#include "Graphics/FreeCamera.h"
#include "Tests/Game/GameTest.h"

#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <limits>
#include <set>

namespace
{
constexpr float kStep = 0.5f;

using Testing::ExpectNear;

class CameraControlTest : public Testing::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Camera().camera = &m_camera;
        // The default behaviour stands 10 away along (0, -3, 4) from what it follows.
        CameraBehavior& start = Default();
        start.cameraPos = glm::vec3(0.0f);
        start.relativeLook = glm::vec3(0, -3, 4);
        start.relativeDist = 10.0f;
        start.smoothing = 1.0f;
    }

    CameraControlRoutine& Routine() { return Get<CameraControlRoutine>("CameraControlRoutine"); }
    CameraComponent& Camera() { return *Singleton<CameraComponent>(); }
    CameraBehavior& Default() { return Camera().defaultBehavior; }
    CameraShakeComponent& Shake() { return *Singleton<CameraShakeComponent>(); }

    Entity* Player(const glm::vec3& position)
    {
        Entity* player = Clone("HERO");
        player->GetComponent<Transform>()->pos = position;
        Routine().OnEntityCreated(player);
        return player;
    }
    /// A behaviour on the stack with a time; told apart by its smoothing.
    CameraBehavior& Push(float time, float smoothing)
    {
        CameraBehavior& behavior = Camera().behaviorStack.emplace_back();
        behavior.time = time;
        behavior.smoothing = smoothing;
        return behavior;
    }

    FreeCamera m_camera;
};

TEST_F(CameraControlTest, TimedBehaviorsRunOutAndTheOneBelowTakesOverInTheSameFrame)
{
    Player(glm::vec3(0.0f));
    Push(2.0f, 1.0f);
    Push(0.5f, 2.0f);
    Routine().Update(0.2f);
    Routine().Update(0.2f);
    ASSERT_EQ(Camera().behaviorStack.size(), 2u);
    EXPECT_NEAR(Camera().behaviorStack.back().time, 0.1f, 1e-6f);
    EXPECT_EQ(Camera().behaviorStack.front().time, 2.0f) << "only the top counts";

    Routine().Update(0.2f);
    ASSERT_EQ(Camera().behaviorStack.size(), 1u);
    EXPECT_NEAR(Camera().behaviorStack.back().time, 1.8f, 1e-6f);

    // A time that lands on 0 exactly stops counting, and the behaviour stays until popped.
    Push(0.25f, 3.0f);
    for (int frame = 0; frame < 4; ++frame)
        Routine().Update(0.125f);
    ASSERT_EQ(Camera().behaviorStack.size(), 2u);
    EXPECT_EQ(Camera().behaviorStack.back().time, 0.0f);
}

struct PlaceCase
{
    const char* what;
    CameraBehaviorType behavior;
    CameraTargetType target;
    glm::vec3 relativeLook;
    glm::vec3 position; ///< of the camera after one step
    glm::vec3 look;     ///< direction
};

// One player at (10, 0, 0), steps of 0.5 s at smoothing 1: the camera covers half of the way.
const PlaceCase kPlaceCases[] = {
    {"Follow", e_followCamera, e_PlayerPos, {0, -3, 4}, {5, -3, 4}, {0, 4.5f, -6}},
    {"Pan", e_panCamera, e_PlayerPos, {0, -3, 4}, {5, -3, 4}, {-2.5f, 6, -8}},
    {"Fixed", e_fixedCamera, e_CameraPos, {0, -3, 4}, {0, 5, 0}, {0, 6.5f, -2}},
    {"NoBehaviorStandsStill", e_noBehavior, e_PlayerPos, {0, -3, 4}, {0, 0, 0}, {5, 1.5f, -2}},
    {"FollowWithoutDirectionStandsStill", e_followCamera, e_PlayerPos, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
};

class CameraPlaceTest : public CameraControlTest, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(CameraPlaceTest, TheCameraEasesTowardsWhereTheBehaviorStandsAndLooks)
{
    const PlaceCase& c = GetParam();
    Player(glm::vec3(10, 0, 0));
    CameraBehavior& behavior = Default();
    behavior.behaviorType = c.behavior;
    behavior.targetType = c.target;
    behavior.relativeLook = c.relativeLook;
    // The camera starts at the default's place, the origin, looking back along its relative look.
    Routine().OnNewGame();
    if (c.behavior == e_fixedCamera)
    {
        behavior.cameraPos = glm::vec3(0, 10, 0);
        behavior.targetPos = glm::vec3(0, 20, 0);
    }

    Routine().Update(kStep);
    ExpectNear(m_camera.GetPosition(), c.position);
    ExpectNear(m_camera.GetLook(), glm::normalize(c.look));
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraPlaceTest, ::testing::ValuesIn(kPlaceCases),
                         Testing::CaseName<PlaceCase>);

TEST_F(CameraControlTest, ItFollowsThePlayersCentreOrAnEntityThatIsThere)
{
    Routine().OnNewGame();
    Player(glm::vec3(10, 0, 0));
    Player(glm::vec3(0, 10, 0));
    Player(glm::vec3(2, 2, 6));
    Routine().Update(kStep);
    ExpectNear(Default().targetPos, glm::vec3(4, 4, 2));
    ExpectNear(m_camera.GetPosition(), glm::vec3(2, -1, 5));

    // An entity target; one without a Transform, and one destroyed since, keep the last point.
    Entity* boss = Clone("EFFECT");
    boss->GetComponent<Transform>()->pos = glm::vec3(0, 0, 20);
    Default().targetType = e_EntityPos;
    Default().targetEntity = boss;
    Routine().Update(kStep);
    ExpectNear(Default().targetPos, glm::vec3(0, 0, 20));
    Default().targetEntity = Clone("SCRIPT");
    Routine().Update(kStep);
    ExpectNear(Default().targetPos, glm::vec3(0, 0, 20));
    Default().targetEntity = boss;
    Routine().Update(kStep);
    D().MarkEntityDestroy(boss);
    ReleaseFlaggedGameObjs();
    boss->GetComponent<Transform>()->pos = glm::vec3(1, 2, 3); // still held, so still readable here
    Routine().Update(kStep);
    ExpectNear(Default().targetPos, glm::vec3(0, 0, 20));
    EXPECT_EQ(Default().targetEntity, nullptr) << "a destroyed target is named no more";
    Default().targetEntity = nullptr;
    Routine().Update(kStep);
    ExpectNear(Default().targetPos, glm::vec3(0, 0, 20));
}

TEST_F(CameraControlTest, NothingMovesWithoutPlayers)
{
    m_camera.SetPosition(glm::vec3(1, 2, 3));
    Push(0.5f, 1.0f);
    Shake().timer = 1.0f;
    Routine().Update(kStep);
    EXPECT_EQ(m_camera.GetPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Camera().behaviorStack.back().time, 0.5f);
    EXPECT_FALSE(Shake().isShaking);
}

TEST_F(CameraControlTest, TheApplicationStartTakesTheCamerasPlaceAndANewGameResetsTheShake)
{
    m_camera.SetPosition(glm::vec3(7, 8, 9));
    Routine().OnInitApp();
    EXPECT_EQ(Default().cameraPos, glm::vec3(7, 8, 9));
    Shake().timer = 3.0f;
    Shake().isShaking = true;
    Routine().OnNewGame();
    EXPECT_EQ(Shake().timer, -1.0f);
    EXPECT_FALSE(Shake().isShaking);
}

/// A fixed camera at the origin, so that every move of the camera is the shake's.
class CameraShakeTest : public CameraControlTest
{
protected:
    void SetUp() override
    {
        CameraControlTest::SetUp();
        Default().behaviorType = e_fixedCamera;
        Default().targetType = e_CameraPos;
        Default().targetPos = glm::vec3(0, 10, 0);
        Default().relativeLook = glm::vec3(0, -10, 0);
        Routine().OnNewGame();
        Player(glm::vec3(0.0f));
    }

    /// The two draws of one offset, as the routine makes them.
    glm::vec3 ExpectedOffset(float scale) const
    {
        const float a = static_cast<float>(std::rand() % 2000 - 1000) * scale / 1000.0f;
        const float b = static_cast<float>(std::rand() % 2000 - 1000) * scale / 1000.0f;
        return a * m_camera.GetRight() + b * m_camera.GetUp();
    }
};

TEST_F(CameraShakeTest, OffsetsComeFromRandAlongTheRightAndUpAxes)
{
    Shake().timer = 1.0f;
    Shake().amplitude = 2.0f;
    Shake().decay = dt_Constant;
    std::srand(7);
    Routine().Update(0.1f);
    EXPECT_TRUE(Shake().isShaking);
    std::srand(7);
    ExpectNear(m_camera.GetPosition(), ExpectedOffset(2.0f));

    // Linear decay: the offset shrinks with the time left.
    Shake().isShaking = false;
    Shake().timer = 1.0f;
    Shake().decay = dt_Linear;
    Routine().Update(0.1f); // starts the shake, and its first offset at full size
    std::srand(11);
    Routine().Update(0.5f);
    std::srand(11);
    ExpectNear(m_camera.GetPosition(), ExpectedOffset(2.0f * 0.5f)); // half of the time is left

    // At 0 it still shakes; below 0 it stops, and the camera is back in its place at once.
    Routine().Update(0.5f);
    EXPECT_TRUE(Shake().isShaking);
    Routine().Update(0.1f);
    EXPECT_FALSE(Shake().isShaking);
    ExpectNear(m_camera.GetPosition(), glm::vec3(0.0f));
}

TEST_F(CameraShakeTest, AnOffsetHoldsForAPeriodAndStaysWithinTheAmplitude)
{
    Shake().timer = 5.0f;
    Shake().frequency = 10.0f;
    Shake().amplitude = 1.5f;
    Shake().decay = dt_Exponential;
    std::srand(3);
    int changes = 0;
    glm::vec3 last(0.0f);
    for (int frame = 0; frame < 120; ++frame) // three seconds
    {
        Routine().Update(0.025f);
        const glm::vec3 offset = m_camera.GetPosition();
        EXPECT_LT(std::fabs(offset.x), 1.5f + 1e-5f);
        EXPECT_LT(std::fabs(offset.z), 1.5f + 1e-5f);
        changes += offset != last ? 1 : 0;
        last = offset;
    }
    EXPECT_LE(changes, 31) << "at most ten new offsets a second";
    EXPECT_GE(changes, 25);
}

TEST_F(CameraShakeTest, AFrequencyThatIsNotPositiveMeansNoShake)
{
    for (float frequency :
         {0.0f, -30.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(frequency);
        Shake().isShaking = false;
        Shake().timer = 1.0f;
        Shake().frequency = frequency;
        for (int frame = 0; frame < 5; ++frame)
            Routine().Update(0.1f);
        EXPECT_EQ(m_camera.GetPosition(), glm::vec3(0.0f));
        EXPECT_TRUE(Shake().isShaking) << "the shake's time still runs";
    }

    // A frequency far beyond the frame rate still ends each frame's catch-up.
    Shake().isShaking = false;
    Shake().timer = 1.0f;
    Shake().frequency = 1e30f;
    Routine().Update(0.1f);
    Routine().Update(0.1f);
    EXPECT_NE(m_camera.GetPosition(), glm::vec3(0.0f));
}
} // namespace
