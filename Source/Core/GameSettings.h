#pragma once
// The engine's request components: the game-state change and gameplay switches that routines and
// the window library ask for, and the timed screen transition.

#include "Core/BehaviorTree.h"
#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <string>

#define PT_VALUES_GameState(V)                                                                               \
    V(e_splashscreen, 0)                                                                                     \
    V(e_menu, 1)                                                                                             \
    V(e_loading, 2)                                                                                          \
    V(e_game, 3)                                                                                             \
    V(e_levelEditor, 4)                                                                                      \
    V(e_restart, 5)                                                                                          \
    V(e_pause, 6)                                                                                            \
    V(e_unpause, 7)                                                                                          \
    V(e_playerLost, 8)                                                                                       \
    V(e_playerWon, 9)                                                                                        \
    V(e_exitGame, 10)                                                                                        \
    V(e_quitToDesktop, 11)                                                                                   \
    V(e_credits, 12)
PT_DECLARE_ENUM(GameState, signed char, PT_VALUES_GameState)

#define PT_FIELDS_GameSettings(F)                                                                            \
    F(LUA, GameState, newState, (e_splashscreen))                                                            \
    F(LUA, std::string, nextLevel, ("LevelA"))                                                               \
    F(LUA, bool, godMode, (false))                                                                           \
    F(LUA, bool, killAllExceptPlayers, (false))                                                              \
    F(PLAIN, Entity*, playerEntity, (nullptr))

// The state the game-state manager is asked to enter, the next level and two gameplay switches;
// one instance, on the Singleton entity. Written by routines that declare write access to it.
class CORE_API GameSettings : public Component
{
    PT_COMPONENT_BODY(GameSettings)
    PT_DECLARE_FIELDS(PT_FIELDS_GameSettings)
};

#define PT_FIELDS_TransitionSettings(F)                                                                      \
    F(LUA, GameState, toState, (e_menu))                                                                     \
    F(LUA, std::string, stringData, ("LevelA"))                                                              \
    F(LUA, float, timer, (-1.0f))                                                                            \
    F(LUA, float, targetAlpha, (0.0f))

// A requested screen transition: where it leads, a level name with it, its length (-1 while none
// is requested) and the opacity it fades toward. One instance; written by gameplay routines.
class CORE_API TransitionSettings : public Component
{
    PT_COMPONENT_BODY(TransitionSettings)
    PT_DECLARE_FIELDS(PT_FIELDS_TransitionSettings)
};

#define PT_REGISTRATION_SETTINGS(R)                                                                          \
    R(ENUM, Status, BT::Status, "Status")                                                                    \
    R(ENUM, GameState, GameState, "GameState")                                                               \
    R(COMPONENT, GameSettings, GameSettings, "GameSettings")                                                 \
    R(COMPONENT, TransitionSettings, TransitionSettings, "TransitionSettings")
