/*
 * Chains the groups of registration rows into one list macro, which produces no code until it is
 * expanded. Core/MetaRegistration.cpp does that through PT_REGISTER_GROUP, after the head's basic
 * and entity types and the component pools. The row macro PT_REGISTRATION_ROW goes in as R and is
 * handed on to each group, whose rows then become static registrar objects. Static objects of one
 * source file are constructed in the order of their definitions, so the order of the lines below
 * is the order of registration. Expanding the list in a second source file would define a second
 * set of registrars for the same types.
 */
#pragma once
// The order in which the catalogue's types register when the core library loads: the component
// types in the order of their ids, each after the enums, records and arrays its members use, every
// struct, class or component type preceded by its pointer type. A group joins with one line here.

#include "Core/Components.h"
#include "Core/MetaRegistration.h"

// R is the name of a macro, not a value: a group applies it to its rows. The row R(STRUCT,
// WindowResize, WindowResize, "WindowResize"), for example, becomes a registrar for "WindowResize
// *" and then one for "WindowResize" with the fields of PT_FIELDS_WindowResize. The group names
// are looked up where the list is expanded, so their macros must be defined by then. Moving a line
// moves the registration of its whole group, so a group has to stay below those whose types its
// members use. Every line but the last ends in a backslash; a group appended at the end needs one
// added to the line before it.
#define PT_REGISTRATION_CATALOGUE(R)                                                                         \
    PT_REGISTRATION_SETTINGS(R)                                                                              \
    PT_REGISTRATION_CREATEENTITY(R)                                                                          \
    PT_REGISTRATION_DESTROYENTITY(R)                                                                         \
    PT_REGISTRATION_INPUTDATA(R)                                                                             \
    PT_REGISTRATION_WINDOWEVENTDATA(R)                                                                       \
    PT_REGISTRATION_FONTCOMPONENT(R)                                                                         \
    PT_REGISTRATION_DEBUGDRAWERHANDLES(R)                                                                    \
    PT_REGISTRATION_RENDERERCOMPONENT(R)                                                                     \
    PT_REGISTRATION_CAMERACOMPONENT(R)                                                                       \
    PT_REGISTRATION_GBUFFERCOMPONENT(R)                                                                      \
    PT_REGISTRATION_SHADOWBUFFERCOMPONENT(R)                                                                 \
    PT_REGISTRATION_DEBUGTOGGLE(R)                                                                           \
    PT_REGISTRATION_BATCHERCOMPONENT(R)                                                                      \
    PT_REGISTRATION_SKYDOMECOMPONENT(R)                                                                      \
    PT_REGISTRATION_RAYCASTCOMPONENT(R)                                                                      \
    PT_REGISTRATION_AUDIOCOMPONENT(R)                                                                        \
    PT_REGISTRATION_PLAYERDATA(R)                                                                            \
    PT_REGISTRATION_GLOBALBLACKBOARDCOMPONENT(R)                                                             \
    PT_REGISTRATION_GAMEPLAYCOMPONENTS(R)                                                                    \
    PT_REGISTRATION_ROTATORCOMPONENT(R)                                                                      \
    PT_REGISTRATION_PULSORCOMPONENT(R)                                                                       \
    PT_REGISTRATION_SCANNER(R)                                                                               \
    PT_REGISTRATION_CAMERASHAKECOMPONENT(R)                                                                  \
    PT_REGISTRATION_BOSSCOMPONENT(R)                                                                         \
    PT_REGISTRATION_AICOMPONENT(R)                                                                           \
    PT_REGISTRATION_AILINK(R)                                                                                \
    PT_REGISTRATION_TRANSFORM(R)                                                                             \
    PT_REGISTRATION_BLACKBOARDS(R)                                                                           \
    PT_REGISTRATION_RENDER(R)                                                                                \
    PT_REGISTRATION_LIGHT(R)                                                                                 \
    PT_REGISTRATION_PARTICLECOMPONENT(R)                                                                     \
    PT_REGISTRATION_EFFECT(R)                                                                                \
    PT_REGISTRATION_DECAL(R)                                                                                 \
    PT_REGISTRATION_ANIMATIONCOMPONENT(R)                                                                    \
    PT_REGISTRATION_BODY(R)                                                                                  \
    PT_REGISTRATION_COLLIDER(R)                                                                              \
    PT_REGISTRATION_FTENTITY(R)                                                                              \
    PT_REGISTRATION_SELECTEDENTITY(R)                                                                        \
    PT_REGISTRATION_EDITORWINDOWS(R)
