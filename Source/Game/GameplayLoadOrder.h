#pragma once
// The engine types the gameplay library makes sure of while it loads, in registration rows (see
// "Core/MetaRegistration.h"). The core library registers every one of them before this library
// loads, so each registrar finds the type under its name and registers nothing.

#include "Core/Components.h"

/// The types of the routines' components that the library makes sure of between its routines;
/// before them come the head's basic types ("int" to "vector<EntityDef*>").
#define PT_REGISTRATION_GAMEPLAY_ENSURED(R)                                                                  \
    R(POINTER, Transform, Transform*, "Transform *")                                                         \
    R(COMPONENT, Transform, Transform, "Transform")                                                          \
    R(ENUM, CameraBehaviorType, CameraBehaviorType, "CameraBehaviorType")                                    \
    R(ENUM, CameraTargetType, CameraTargetType, "CameraTargetType")                                          \
    R(POINTER, CameraBehavior, CameraBehavior*, "CameraBehavior *")                                          \
    R(STRUCT, CameraBehavior, CameraBehavior, "CameraBehavior")                                              \
    R(POINTER, CameraComponent, CameraComponent*, "CameraComponent *")                                       \
    R(COMPONENT, CameraComponent, CameraComponent, "CameraComponent")                                        \
    R(POINTER, Prototype, Prototype*, "Prototype *")                                                         \
    R(STRUCT, Prototype, Prototype, "Prototype")                                                             \
    R(POINTER, Render, Render*, "Render *")                                                                  \
    R(COMPONENT, Render, Render, "Render")                                                                   \
    R(ENUM, CameraShakeDecayType, CameraShakeDecayType, "CameraShakeDecayType")                              \
    R(POINTER, CameraShakeComponent, CameraShakeComponent*, "CameraShakeComponent *")                        \
    R(COMPONENT, CameraShakeComponent, CameraShakeComponent, "CameraShakeComponent")                         \
    R(POINTER, Attachable, Attachable*, "Attachable *")                                                      \
    R(COMPONENT, Attachable, Attachable, "Attachable")                                                       \
    R(POINTER, ScriptComponent, ScriptComponent*, "ScriptComponent *")                                       \
    R(COMPONENT, ScriptComponent, ScriptComponent, "ScriptComponent")                                        \
    R(ENUM, ResourceType, ResourceType, "ResourceType")                                                      \
    R(POINTER, ResourceEntry, ResourceEntry*, "ResourceEntry *")                                             \
    R(STRUCT, ResourceEntry, ResourceEntry, "ResourceEntry")                                                 \
    R(POINTER, ResourceBuff, ResourceBuff*, "ResourceBuff *")                                                \
    R(STRUCT, ResourceBuff, ResourceBuff, "ResourceBuff")                                                    \
    R(ARRAY, ResourceEntry, ResourceEntry, "vector<ResourceEntry>")                                          \
    R(ARRAY, ResourceBuff, ResourceBuff, "vector<ResourceBuff>")                                             \
    R(POINTER, ResourceStore, ResourceStore*, "ResourceStore *")                                             \
    R(COMPONENT, ResourceStore, ResourceStore, "ResourceStore")                                              \
    R(ENUM, TranslatorMode, TranslatorMode, "TranslatorMode")                                                \
    R(POINTER, TranslatorComponent, TranslatorComponent*, "TranslatorComponent *")                           \
    R(COMPONENT, TranslatorComponent, TranslatorComponent, "TranslatorComponent")                            \
    R(ENUM, RotatorMode, RotatorMode, "RotatorMode")                                                         \
    R(POINTER, RotatorComponent, RotatorComponent*, "RotatorComponent *")                                    \
    R(COMPONENT, RotatorComponent, RotatorComponent, "RotatorComponent")                                     \
    R(POINTER, BossUIComponent, BossUIComponent*, "BossUIComponent *")                                       \
    R(COMPONENT, BossUIComponent, BossUIComponent, "BossUIComponent")                                        \
    R(POINTER, BossComponent, BossComponent*, "BossComponent *")                                             \
    R(COMPONENT, BossComponent, BossComponent, "BossComponent")                                              \
    R(ENUM, SFX_Event, SFX_Event, "SFX_Event")                                                               \
    R(ENUM, BGM_Event, BGM_Event, "BGM_Event")                                                               \
    R(ENUM, RTPC_Event, RTPC_Event, "RTPC_Event")                                                            \
    R(ENUM, MISC_Event, MISC_Event, "MISC_Event")                                                            \
    R(POINTER, RTPCEvent, RTPCEvent*, "RTPCEvent *")                                                         \
    R(STRUCT, RTPCEvent, RTPCEvent, "RTPCEvent")                                                             \
    R(ARRAY, BGM_Event, BGM_Event, "vector<BGM_Event>")                                                      \
    R(POINTER, GlobalAudio, GlobalAudio*, "GlobalAudio *")                                                   \
    R(COMPONENT, GlobalAudio, GlobalAudio, "GlobalAudio")                                                    \
    R(POINTER, AudioComponent, AudioComponent*, "AudioComponent *")                                          \
    R(COMPONENT, AudioComponent, AudioComponent, "AudioComponent")                                           \
    R(ENUM, collisionFlag, collisionFlag, "collisionFlag")                                                   \
    R(ENUM, ControllerState, ControllerState, "ControllerState")                                             \
    R(POINTER, CharacterController, CharacterController*, "CharacterController *")                           \
    R(COMPONENT, CharacterController, CharacterController, "CharacterController")                            \
    R(POINTER, PassiveTrigger, PassiveTrigger*, "PassiveTrigger *")                                          \
    R(COMPONENT, PassiveTrigger, PassiveTrigger, "PassiveTrigger")
