/*
 * Drives the countdown to a requested game state by calling Advance with chosen time steps. The
 * tests fill the transition component, then read newState and nextLevel from the settings. A
 * negative timer means that nothing is pending, and the timer returns to -1 once the request is
 * made.
 */
#include "Core/GameSettings.h"
#include "Tests/Support/TestSupport.h"
#include "UserInterface/TransitionRoutine.h"

namespace
{
class TransitionRoutineTest : public Testing::CheckedTest
{
protected:
    void SetUp() override { m_settings->newState = e_game; }
    void TearDown() override
    {
        m_transition->Release();
        m_settings->Release();
        CheckedTest::TearDown();
    }

    TransitionSettings* m_transition = TransitionSettings::Create();
    GameSettings* m_settings = GameSettings::Create();
};

TEST_F(TransitionRoutineTest, NoTransitionIsRequestedWhileTheTimerIsNegative)
{
    m_transition->timer = -1.0f;
    m_transition->toState = e_playerLost;
    // The step is far larger than the timer, yet an idle timer is not counted further down.
    TransitionRoutine::Advance(*m_transition, *m_settings, 10.0f);
    EXPECT_EQ(m_settings->newState, e_game);
    EXPECT_EQ(m_transition->timer, -1.0f);
}

TEST_F(TransitionRoutineTest, TheStateIsRequestedOnceTheTimerRunsOut)
{
    m_transition->timer = 0.5f;
    m_transition->toState = e_playerLost;
    m_transition->stringData = "Other";
    m_settings->nextLevel = "LevelA";

    // 0.5 - 0.25 leaves 0.25, so nothing happens yet. The second step reaches exactly 0, which
    // already counts as run out.
    TransitionRoutine::Advance(*m_transition, *m_settings, 0.25f);
    EXPECT_EQ(m_settings->newState, e_game);
    EXPECT_FLOAT_EQ(m_transition->timer, 0.25f);

    TransitionRoutine::Advance(*m_transition, *m_settings, 0.25f);
    EXPECT_EQ(m_settings->newState, e_playerLost);
    EXPECT_EQ(m_settings->nextLevel, "LevelA") << "only a game takes the level";
    EXPECT_EQ(m_transition->timer, -1.0f) << "carried out once";

    // Another state is set by hand so that a second request would show.
    m_settings->newState = e_menu;
    TransitionRoutine::Advance(*m_transition, *m_settings, 0.25f);
    EXPECT_EQ(m_settings->newState, e_menu);
}

TEST_F(TransitionRoutineTest, AGameTakesTheTransitionsLevel)
{
    m_settings->newState = e_menu;
    // 0 is pending, not idle, so even a step of zero length carries it out.
    m_transition->timer = 0.0f;
    m_transition->toState = e_game;
    m_transition->stringData = "Level2";
    TransitionRoutine::Advance(*m_transition, *m_settings, 0.0f);
    EXPECT_EQ(m_settings->newState, e_game);
    EXPECT_EQ(m_settings->nextLevel, "Level2");
}
} // namespace
