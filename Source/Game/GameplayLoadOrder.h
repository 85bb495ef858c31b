#pragma once
// The engine types the gameplay library makes sure of while it loads, in registration rows (see
// "Core/MetaRegistration.h"). The core library registers every one of them before this library
// loads, so each registrar finds the type under its name and registers nothing.

#include "Core/Components.h"

/// The types of the routines' components that the library makes sure of between its routines;
/// before them come the head's basic types ("int" to "vector<EntityDef*>").
#define PT_REGISTRATION_GAMEPLAY_ENSURED(R)                                                                  \
    PT_REGISTRATION_TRANSFORM(R)                                                                             \
    PT_REGISTRATION_CAMERACOMPONENT(R)                                                                       \
    PT_REGISTRATION_RENDER(R)                                                                                \
    PT_REGISTRATION_CAMERASHAKECOMPONENT(R)                                                                  \
    PT_REGISTRATION_ATTACHABLE(R)                                                                            \
    PT_REGISTRATION_SCRIPTCOMPONENT(R)                                                                       \
    PT_REGISTRATION_RESOURCESTORE(R)                                                                         \
    PT_REGISTRATION_ROTATORCOMPONENT(R)                                                                      \
    PT_REGISTRATION_BOSSES(R)                                                                                \
    PT_REGISTRATION_AUDIOCOMPONENT(R)                                                                        \
    PT_REGISTRATION_CHARACTERCONTROLLER(R)                                                                   \
    PT_REGISTRATION_PASSIVETRIGGER(R)
