#pragma once
// The debug-drawer handles that the rendering library keeps on the Singleton entity, one
// component per drawing layer.

#include "Core/Component.h"
#include "Core/MetaTable.h"

#define PT_FIELDS_GameDebugInfo(F) F(PLAIN, void*, handle, (nullptr))

#define PT_FIELDS_PhysicsDebugInfo(F) F(PLAIN, void*, handle, (nullptr))

#define PT_FIELDS_GraphicsDebugInfo(F) F(PLAIN, void*, handle, (nullptr))

#define PT_FIELDS_AnimationDebugInfo(F) F(PLAIN, void*, handle, (nullptr))

#define PT_FIELDS_AIDebugInfo(F) F(PLAIN, void*, handle, (nullptr))

#define PT_FIELDS_LevelEditorDebugInfo(F) F(PLAIN, void*, handle, (nullptr))

// A debug drawer of the rendering library; opaque to the engine, which only constructs, copies
// and releases it. One instance each; used by the rendering library on the main thread.
class CORE_API GameDebugInfo : public Component
{
    PT_COMPONENT_BODY(GameDebugInfo)
    PT_DECLARE_FIELDS(PT_FIELDS_GameDebugInfo)
};

// Another debug-drawer layer, as GameDebugInfo.
class CORE_API PhysicsDebugInfo : public Component
{
    PT_COMPONENT_BODY(PhysicsDebugInfo)
    PT_DECLARE_FIELDS(PT_FIELDS_PhysicsDebugInfo)
};

// Another debug-drawer layer, as GameDebugInfo.
class CORE_API GraphicsDebugInfo : public Component
{
    PT_COMPONENT_BODY(GraphicsDebugInfo)
    PT_DECLARE_FIELDS(PT_FIELDS_GraphicsDebugInfo)
};

// Another debug-drawer layer, as GameDebugInfo.
class CORE_API AnimationDebugInfo : public Component
{
    PT_COMPONENT_BODY(AnimationDebugInfo)
    PT_DECLARE_FIELDS(PT_FIELDS_AnimationDebugInfo)
};

// Another debug-drawer layer, as GameDebugInfo.
class CORE_API AIDebugInfo : public Component
{
    PT_COMPONENT_BODY(AIDebugInfo)
    PT_DECLARE_FIELDS(PT_FIELDS_AIDebugInfo)
};

// Another debug-drawer layer, as GameDebugInfo.
class CORE_API LevelEditorDebugInfo : public Component
{
    PT_COMPONENT_BODY(LevelEditorDebugInfo)
    PT_DECLARE_FIELDS(PT_FIELDS_LevelEditorDebugInfo)
};

#define PT_REGISTRATION_DEBUGDRAWERHANDLES(R)                                                                \
    R(COMPONENT, GameDebugInfo, GameDebugInfo, "GameDebugInfo")                                              \
    R(COMPONENT, PhysicsDebugInfo, PhysicsDebugInfo, "PhysicsDebugInfo")                                     \
    R(COMPONENT, GraphicsDebugInfo, GraphicsDebugInfo, "GraphicsDebugInfo")                                  \
    R(COMPONENT, AnimationDebugInfo, AnimationDebugInfo, "AnimationDebugInfo")                               \
    R(COMPONENT, AIDebugInfo, AIDebugInfo, "AIDebugInfo")                                                    \
    R(COMPONENT, LevelEditorDebugInfo, LevelEditorDebugInfo, "LevelEditorDebugInfo")
