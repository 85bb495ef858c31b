/*
 * Counts down a requested screen transition and, when the time is up, writes its target into the
 * game settings. Update hands the two components to Advance once both are known. The timer doubles
 * as the request itself, so finishing sets it below 0 to keep it from firing again.
 */
#include "UserInterface/TransitionRoutine.h"

#include "Core/Entity.h"
#include "Core/GameSettings.h"

namespace
{
TransitionRoutine s_transitionRoutine;

/// After the window routine, which writes the settings at priority 0.
constexpr int kSettingsPriority = 10;
} // namespace

TransitionRoutine::TransitionRoutine() : Routine(-1, false)
{
    m_singletonEntries.resize(2);
    RegisterSingletonComponent(TransitionSettings::GetComponentType(), 1, e_caWrite | e_caOptional,
                               kSettingsPriority);
    RegisterSingletonComponent(GameSettings::GetComponentType(), 0, e_caWrite | e_caOptional,
                               kSettingsPriority);
}

void TransitionRoutine::OnSingletonEntityCreated(Entity* singleton)
{
    m_transition = static_cast<TransitionSettings*>(
        GetComponent(singleton, TransitionSettings::GetComponentType(), false));
    m_settings = static_cast<GameSettings*>(GetComponent(singleton, GameSettings::GetComponentType(), false));
}

void TransitionRoutine::Update(float dt)
{
    if (m_transition && m_settings)
        Advance(*m_transition, *m_settings, dt);
}

void TransitionRoutine::Advance(TransitionSettings& transition, GameSettings& settings, float dt)
{
    // Exactly 0 still counts as a request. From 0.05 with steps of 0.02, the third call fires.
    if (transition.timer < 0.0f)
        return;
    transition.timer -= dt;
    if (transition.timer > 0.0f)
        return;

    settings.newState = transition.toState;
    // Other targets leave the next level untouched.
    if (transition.toState == e_game)
        settings.nextLevel = transition.stringData;
    transition.timer = -1.0f;
}
