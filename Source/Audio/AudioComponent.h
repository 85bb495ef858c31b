/*
 * Describes every enum, struct and component once as a macro list, from which the declarations
 * below are made. A request is a value appended to a vector: an entity's own sounds go to the
 * queue in its AudioComponent, and game-wide sounds, music, parameter changes and the remaining
 * events go to the GlobalAudio queue of their type. Nothing here plays a sound, so an appended
 * event waits until the queue is read. The order of the file matters: a list must be defined
 * before it is expanded, and an enum declared before a field uses it.
 */
#pragma once
// Sounds and music requested as data: event enums and the queues that routines, behaviour-tree
// leaves and scripts append to and that the audio library plays and empties.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#include <cstdint>
#include <vector>

// Each entry pairs a name with an explicit number, so its place in the list does not decide its
// value. Append new sounds with the next free number, 61, and leave the old numbers alone. A stop
// event has no fixed distance from its start: PLAY_GATE is 43 and STOP_GATE 44, but
// PLAY_BOSS_BALL_SHUFFLE is 28 and STOP_BOSS_BALL_SHUFFLE 60, so one cannot be computed from the
// other. Value 0 is PLAY_NOTHING, which gives fields of this type a neutral start. The other three
// enums have no such value: a zero there is BGM_TRACK1, VOLUME_MASTER or MUTE_AUDIO, each a real
// event.
#define PT_VALUES_SFX_Event(V)                                                                               \
    V(PLAY_NOTHING, 0)                                                                                       \
    V(PLAY_HEAVYUP, 1)                                                                                       \
    V(PLAY_HEAVYDOWN, 2)                                                                                     \
    V(PLAY_HURT, 3)                                                                                          \
    V(PLAY_JUMP, 4)                                                                                          \
    V(PLAY_BASIC_PLYVANEATK, 5)                                                                              \
    V(SFX_PLYVAHEAVY, 6)                                                                                     \
    V(PLAY_CHARGE, 7)                                                                                        \
    V(SFX_PILLOWATK, 8)                                                                                      \
    V(PLAY_PILLOWTHROW, 9)                                                                                   \
    V(PLAY_NINJAPOOF, 10)                                                                                    \
    V(PLAY_SHOOTGUN, 11)                                                                                     \
    V(PLAY_GUN_HEAVY, 12)                                                                                    \
    V(PLAY_GETBACK, 13)                                                                                      \
    V(PLAY_BALLOON_POP, 14)                                                                                  \
    V(PLAY_ENEMY_BALL_ATTACK, 15)                                                                            \
    V(PLAY_ENEMY_BALL_DEATH, 16)                                                                             \
    V(PLAY_ENEMY_BALL_POOF, 17)                                                                              \
    V(PLAY_ENEMY_BALL_GULP, 18)                                                                              \
    V(PLAY_ENEMY_FROG_BULLET, 19)                                                                            \
    V(PLAY_ENEMY_FROG_DMG, 20)                                                                               \
    V(PLAY_ENEMY_FROG_ATTACK, 21)                                                                            \
    V(PLAY_BABY_DUCK_JUMP, 22)                                                                               \
    V(PLAY_BABY_DUCK_LAND, 23)                                                                               \
    V(PLAY_BABY_DUCK_SHORTQUACK, 24)                                                                         \
    V(PLAY_ENEMY_DUCK_DMG_OLD, 25)                                                                           \
    V(PLAY_BOSS_MARCH_01, 26)                                                                                \
    V(PLAY_BOSS_MARCH_02, 27)                                                                                \
    V(PLAY_BOSS_BALL_SHUFFLE, 28)                                                                            \
    V(PLAY_BOSS_DUCK_ATTACK, 29)                                                                             \
    V(PLAY_BOSS_DUCK_DAMAGED, 30)                                                                            \
    V(PLAY_BOSS_DUCK_QUACKLONG, 31)                                                                          \
    V(PLAY_BOSS_DUCK_SMALLSPLASH, 32)                                                                        \
    V(PLAY_BOSS_DUCK_BIGSPLASH, 33)                                                                          \
    V(PLAY_BOSS_FROG_DAMAGED, 34)                                                                            \
    V(PLAY_BOSS_FROG_SLAM_ATTACK, 35)                                                                        \
    V(PLAY_BOSS_FROG_SLAM_ATTACK_HIT, 36)                                                                    \
    V(CHALK_APPEAR, 37)                                                                                      \
    V(PLAY_CHEER, 38)                                                                                        \
    V(PLAY_FIREWORK, 39)                                                                                     \
    V(PLAY_COIN_PICKUP, 40)                                                                                  \
    V(PLAY_HEALTH_PICKUP, 41)                                                                                \
    V(PLAY_PLYVANE_DESTROYED, 42)                                                                            \
    V(PLAY_GATE, 43)                                                                                         \
    V(STOP_GATE, 44)                                                                                         \
    V(PLAY_BOSS_RUMBLE, 45)                                                                                  \
    V(STOP_BOSS_RUMBLE, 46)                                                                                  \
    V(PLAY_ENEMY_APPEAR, 47)                                                                                 \
    V(SFX_BOWCHARGE, 48)                                                                                     \
    V(SFX_PLYVAATK, 49)                                                                                      \
    V(SFX_GIRLATK, 50)                                                                                       \
    V(SFX_GIRLGRUNT, 51)                                                                                     \
    V(SFX_GIRLJUMP, 52)                                                                                      \
    V(SFX_GIRLLONGATK, 53)                                                                                   \
    V(SFX_SHOOTATK, 54)                                                                                      \
    V(PLAY_CROWD, 55)                                                                                        \
    V(STOP_CROWD, 56)                                                                                        \
    V(PLAY_SIZZLE, 57)                                                                                       \
    V(PLAY_SLIDEWHISTLE_DOWN, 58)                                                                            \
    V(PLAY_WATERSPLASH_TINY, 59)                                                                             \
    V(STOP_BOSS_BALL_SHUFFLE, 60)
// The type given for all four enums is signed char, whose largest value is 127. This list ends at
// 60, which leaves 61 to 127, or 67 numbers, for additions; the music list ends at 37. Naming the
// sign matters because plain char is signed on some platforms and unsigned on others. PLAY_NOTHING
// is used without a qualifier in a field list below, so the value names share the surrounding
// scope. A name must therefore be unique across all the enums here, not just within its own list:
// PLAY_MENU_SELECT and SET_MENU_SELECT can live side by side, two entries called STOP_ALL could
// not.
PT_DECLARE_ENUM(SFX_Event, signed char, PT_VALUES_SFX_Event)

#define PT_VALUES_BGM_Event(V)                                                                               \
    V(BGM_TRACK1, 0)                                                                                         \
    V(BGM_STOPTRACK1, 1)                                                                                     \
    V(BEGIN_BGM_BATTLE, 2)                                                                                   \
    V(END_BGM_BATTLE, 3)                                                                                     \
    V(STOP_BGM_BATTLE, 4)                                                                                    \
    V(PLAY_BGM_FROGBOSS, 5)                                                                                  \
    V(SET_FROGBOSS_PHASE2, 6)                                                                                \
    V(SET_FROGBOSS_PHASE3, 7)                                                                                \
    V(SET_FROGBOSS_PHASEEND, 8)                                                                              \
    V(STOP_BGM_FROGBOSS, 9)                                                                                  \
    V(STOP_ALL, 10)                                                                                          \
    V(BGM_YOUWIN, 11)                                                                                        \
    V(BGM_YOULOSE, 12)                                                                                       \
    V(PLAY_CHASEMUSIC, 13)                                                                                   \
    V(PLAY_CHASE_CYMBAL_START, 14)                                                                           \
    V(SET_CHASELOW, 15)                                                                                      \
    V(SET_CHASEMID, 16)                                                                                      \
    V(SET_CHASEHIGH, 17)                                                                                     \
    V(SET_CHASEEND, 18)                                                                                      \
    V(PLAY_MENUMUSIC, 19)                                                                                    \
    V(SET_MENU_START, 20)                                                                                    \
    V(SET_MENU_SELECT, 21)                                                                                   \
    V(STOP_BGM_YOUWIN, 22)                                                                                   \
    V(PLAY_CONGABALLS, 23)                                                                                   \
    V(CONGABOSSTRIGGER, 24)                                                                                  \
    V(SETSTATE_CONGALOOP, 25)                                                                                \
    V(STOP_CONGABALLS, 26)                                                                                   \
    V(PLAY_RECORDSCRATCH, 27)                                                                                \
    V(PLAY_DURKMUSIC, 28)                                                                                    \
    V(PLAY_DUCKTITLEHONK, 29)                                                                                \
    V(SETSTATE_DURKINTRO, 30)                                                                                \
    V(SETSTATE_DURKLOOP, 31)                                                                                 \
    V(STOP_DURKS, 32)                                                                                        \
    V(PLAY_BOSSINTRO, 33)                                                                                    \
    V(PLAY_BOSSINTRO1, 34)                                                                                   \
    V(PLAY_BOSSINTRO2, 35)                                                                                   \
    V(PLAY_BOSSINTRO3, 36)                                                                                   \
    V(PLAY_CREDITS, 37)
PT_DECLARE_ENUM(BGM_Event, signed char, PT_VALUES_BGM_Event)

#define PT_VALUES_RTPC_Event(V)                                                                              \
    V(VOLUME_MASTER, 0)                                                                                      \
    V(VOLUME_MUSIC, 1)                                                                                       \
    V(VOLUME_SFX, 2)
PT_DECLARE_ENUM(RTPC_Event, signed char, PT_VALUES_RTPC_Event)

#define PT_VALUES_MISC_Event(V)                                                                              \
    V(MUTE_AUDIO, 0)                                                                                         \
    V(PAUSE_AUDIO, 1)                                                                                        \
    V(UNMUTE_AUDIO, 2)                                                                                       \
    V(UNPAUSE_AUDIO, 3)                                                                                      \
    V(PLAY_MENU_CANCEL, 4)                                                                                   \
    V(PLAY_MENU_HOVER, 5)                                                                                    \
    V(PLAY_MENU_SELECT, 6)
PT_DECLARE_ENUM(MISC_Event, signed char, PT_VALUES_MISC_Event)
#define PT_FIELDS_RTPCEvent(F)                                                                               \
    F(PLAIN, std::uint8_t, rtpcEvent, (0))                                                                   \
    F(PLAIN, float, value, (0.0f))

// A parameter change for the audio library: which parameter and its new value. A plain value;
// no thread rule of its own.
struct CORE_API RTPCEvent
{
    // A fresh value holds event 0 and value 0.0, which read as an RTPC_Event is VOLUME_MASTER at
    // zero, not an empty request. Set both fields before appending one to rtpcQueue. The event is
    // kept as an unsigned byte although the enum is given signed char; the numbers 0 to 2 are the
    // same in both, so VOLUME_SFX is stored as 2 and reads back as 2. Unlike the two classes
    // below, this struct has no Component base and no component body, because it exists only as an
    // element of a queue.
    PT_DECLARE_FIELDS(PT_FIELDS_RTPCEvent)
};

// Each event type has its own vector, so the order of events is kept within a queue but not
// between queues: a sound appended before a music event leaves no trace of having come first.
// Duplicates stay, since a vector merges nothing. The two level lists use the same element type as
// bgmQueue but are marked SAVED, while the queues, which hold passing requests, are PLAIN. Being
// vectors, they can name several events for one start or end, or none. The last argument of an
// entry is the initial value in parentheses, which lets it be empty, as for the vectors, and still
// count as one macro argument.
#define PT_FIELDS_GlobalAudio(F)                                                                             \
    F(PLAIN, std::vector<SFX_Event>, sfxQueue, ())                                                           \
    F(PLAIN, std::vector<BGM_Event>, bgmQueue, ())                                                           \
    F(PLAIN, std::vector<MISC_Event>, miscQueue, ())                                                         \
    F(PLAIN, std::vector<RTPCEvent>, rtpcQueue, ())                                                          \
    F(PLAIN, std::uint32_t, reservedWord, (0))                                                               \
    F(SAVED, std::vector<BGM_Event>, onStartLevel, ())                                                       \
    F(SAVED, std::vector<BGM_Event>, onEndLevel, ())

// The game's sound, music and parameter queues and the music of a level's start and end; one
// instance, on the Singleton entity. Appended to by routines that declare write access to it.
class CORE_API GlobalAudio : public Component
{
    // The body macro takes the name of the class it stands in, so the two must be changed together
    // when the class is renamed. The field macro expands the list above into members, which is why
    // a new field is added to the list and not here. All fields are numbers or vectors of plain
    // values, with no pointers, so a member-by-member copy has queues of its own; they start with
    // whatever events were still pending in the source.
    PT_COMPONENT_BODY(GlobalAudio)
    PT_DECLARE_FIELDS(PT_FIELDS_GlobalAudio)
};

// Both sounds start as PLAY_NOTHING, so an entity that sets neither names no real sound for its
// appearance or death. They are single values, while sfxQueue takes any number of events: adding
// PLAY_JUMP twice leaves two entries. The queue has the same name and type as the one in
// GlobalAudio, but it belongs to one entity, so code must pick the component that matches the
// source of the sound. A field type with a comma outside parentheses, such as a map, would be
// split into two macro arguments; give it an alias first.
#define PT_FIELDS_AudioComponent(F)                                                                          \
    F(LUA, unsigned, AkGameObjID, (0))                                                                       \
    F(SAVED, SFX_Event, spawnSound, (PLAY_NOTHING))                                                          \
    F(SAVED, SFX_Event, deathSound, (PLAY_NOTHING))                                                          \
    F(PLAIN, std::vector<SFX_Event>, sfxQueue, ())

// One entity's sounds: its id in the audio library, the sounds of its appearance and death and
// its queue of sound events. Appended to by routines that declare write access to it.
class CORE_API AudioComponent : public Component
{
    // AIRoutine puts a pointer to this component into the blackboard of each agent it starts, and
    // the agent's tree uses it to post sounds. That is why the routine declares write access to
    // this type even though its own code never touches the queue. Other code that appends needs
    // the same declaration. The component is optional there, so an agent may have none.
    PT_COMPONENT_BODY(AudioComponent)
    PT_DECLARE_FIELDS(PT_FIELDS_AudioComponent)
};

// Lists the types of this header for whatever macro is passed in, each with its kind and the name
// it goes by as text. The enums, the struct and the array stand before the two components whose
// fields use them. The array entry names its element type, BGM_Event, and only its text says
// vector, because it serves onStartLevel and onEndLevel, the SAVED vectors here. The vectors of
// the other types appear only in PLAIN fields and have no entry. A new enum, struct or component
// in this header needs a line of its own, since nothing derives this list from the declarations
// above.
#define PT_REGISTRATION_AUDIOCOMPONENT(R)                                                                    \
    R(ENUM, SFX_Event, SFX_Event, "SFX_Event")                                                               \
    R(ENUM, BGM_Event, BGM_Event, "BGM_Event")                                                               \
    R(ENUM, RTPC_Event, RTPC_Event, "RTPC_Event")                                                            \
    R(ENUM, MISC_Event, MISC_Event, "MISC_Event")                                                            \
    R(STRUCT, RTPCEvent, RTPCEvent, "RTPCEvent")                                                             \
    R(ARRAY, BGM_Event, BGM_Event, "vector<BGM_Event>")                                                      \
    R(COMPONENT, GlobalAudio, GlobalAudio, "GlobalAudio")                                                    \
    R(COMPONENT, AudioComponent, AudioComponent, "AudioComponent")
